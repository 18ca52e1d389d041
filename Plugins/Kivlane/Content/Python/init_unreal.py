# Kivlane's Python start-up: hands the installed skill packs to the engine's agent-skill system, so
# agents on the engine's MCP server find them too. Runs at editor start and after live content
# brought new packs.
import json

import unreal


def register_kivlane_skills():
    registered = 0
    for pack in json.loads(unreal.KivlaneSkills.export_skills()):
        if unreal.AgentSkillToolset.register_skill(pack["name"], pack["description"], pack["instructions"]):
            registered += 1
    unreal.log("Kivlane: {} skill pack(s) registered.".format(registered))


register_kivlane_skills()
