# Kivlane's Python start-up: hands the skills of Kivlane's skill store to the engine's agent-skill system,
# so agents on the engine's MCP server find them too. Runs at editor start and after live content
# brought new skills.
import json

import unreal


def _skill_files():
    exported = unreal.KivlaneSkills.export_skills()
    return json.loads(exported)["files"] if exported else {}


def _description(skill_text):
    for line in skill_text.splitlines():
        if line.lower().startswith("description:"):
            return line[len("description:"):].strip()
    return ""


def register_kivlane_skills():
    # A skill is a top-level folder with a SKILL.md; its other files are reference docs kiv_skill serves.
    skills = {}
    for path, text in _skill_files().items():
        name, _, rest = path.partition("/")
        if rest.lower() == "skill.md":
            skills[name] = text
    registered = 0
    for name in sorted(skills, key=str.lower):
        text = skills[name]
        if unreal.AgentSkillToolset.register_skill(name, _description(text), text):
            registered += 1
    unreal.log("Kivlane: {} skill pack(s) registered.".format(registered))


register_kivlane_skills()
