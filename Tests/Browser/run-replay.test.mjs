// A recorded agent run, stored as a conversation of a copy of the sample project, replayed when the
// Kivlane panel opens in Chromium: the page shows its timeline (the request, the folded group of tool
// rows, the script card, the final answer with its copy button and the turn's status) as the run
// showed it live.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, mkdirSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { readPng } from './png.mjs';
import { CHROMIUM, outputDir, sourceRoot, startEditor, openBrowser, openKivlanePanel, waitForText, closeEditor } from './editor.mjs';

const conversationId = '0a1b2c3d00004000800000000000c0de';
const runId = '0a1b2c3d-0000-4000-8000-00000000c0de';
const request = 'Rename the pickup Blueprints I selected so the name matches their Weapon Type.';

// The sample project with one stored conversation whose turn ran the recorded rename journal.
function projectWithRecordedRun(scratch) {
  const projectDir = join(scratch, 'KivSample');
  cpSync(join(sourceRoot, 'Samples/KivSample'), projectDir, { recursive: true });
  const data = join(projectDir, '.kivlane');
  mkdirSync(join(data, 'runs', runId), { recursive: true });
  mkdirSync(join(data, 'conversations'), { recursive: true });
  const journal = readFileSync(join(sourceRoot, 'Tests/Kivlane/Panel/Journals/rename.jsonl'), 'utf8');
  writeFileSync(join(data, 'runs', runId, 'events.jsonl'), journal + '{"kind":"exit","code":0}\n');
  const time = '2026-01-01T00:00:00.000Z';
  writeFileSync(join(data, 'conversations', `${conversationId}.json`), JSON.stringify({
    version: 1, id: conversationId, title: 'Rename pickups', provider: 'claude', created: time, updated: time,
    pinned: false, sessions: {}, decisions: {},
    turns: [{ prompt: request, mode: 'ask', agents: 'auto', provider: 'claude', run: runId, time, images: [] }],
  }));
  writeFileSync(join(data, 'conversations', 'tabs.state'), JSON.stringify({ open: [conversationId], active: conversationId }));
  return join(projectDir, 'KivSample.uproject');
}

test('a recorded run replays its timeline in the Kivlane panel in Chromium', { timeout: 180000 }, async () => {
  assert.ok(existsSync(CHROMIUM), `${CHROMIUM} is missing: run make deps`);
  mkdirSync(outputDir, { recursive: true });
  const scratch = mkdtempSync(join(tmpdir(), 'kiv-run-replay-'));
  const { editor, address, exited } = startEditor(join(scratch, 'data'), projectWithRecordedRun(scratch));
  let context;
  try {
    const url = await address;
    let page;
    ({ context, page } = await openBrowser(join(scratch, 'chromium')));
    await page.goto(url);

    await openKivlanePanel(page);
    // The transcript follows the latest reply; the start of the turn is read by rolling it back up.
    await waitForText(page, 'Completed');
    const seen = new Set();
    for (let turn = 0; turn < 12; turn++) {
      for (const text of await page.evaluate(() => [...document.querySelectorAll('#win .t')].map(node => node.textContent))) seen.add(text);
      await page.mouse.move(600, 400);
      await page.mouse.wheel(0, -200);
      await page.waitForTimeout(300);
    }
    for (const shown of [request, 'Called 2 tools', 'Unreal Python script', 'Done. All 5 pickups were renamed', 'Completed']) {
      assert.ok([...seen].some(text => text.includes(shown)), `the replay shows "${shown}"`);
    }
    await page.waitForTimeout(1000);
    const picture = await page.screenshot({ path: join(outputDir, 'kivlane-run-replay.png') });
    assert.ok(readPng(picture).colours >= 3, 'the replay picture is blank');
  } finally {
    await closeEditor({ context, editor, exited, scratch });
  }
});
