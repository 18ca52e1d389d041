// A user's walk through the Kivlane composer in Chromium, on a copy of the sample project: the mode,
// provider, model and effort are picked from their chips; an image comes from the file dialog and one
// from the level viewport; a request with an "@" mention, chosen from the mention menu with the arrow
// keys and Enter, goes to a fake Claude Code; a follow-up sent while it runs waits in the queue and
// starts when the first run ends.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, copyFileSync, cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { CHROMIUM, outputDir, sourceRoot, startEditor, openBrowser, openKivlanePanel, centreOfText, waitForText, untilShown, waitForCheck, closeEditor, settled } from './editor.mjs';

const request = 'Make the hero material match the floor, see';
const mention = '@M_Hero';
const followUp = 'Then list the textures it uses.';

// The runner tests' recording fake in place of Claude Code: each start leaves its standard input and
// arguments beside it. The first start holds its answer until the test lets it go, so the follow-up is
// sent while a run is going on.
function writeFakeClaude(folder) {
  const prologue = readFileSync(join(sourceRoot, 'Plugins/Kivlane/Content/Tests/Runner/recording-prologue.sh'), 'utf8')
    .replaceAll('@NAME@', 'claude');
  const answer = `
printf '%s\\n' '{"type":"system","subtype":"init","session_id":"walk-session","model":"fake-model","mcp_servers":[]}'
if [ "$n" = 1 ]; then
    waited=0
    while [ ! -e "$here/release" ] && [ "$waited" -lt 3000 ]; do sleep 0.1; waited=$((waited + 1)); done
fi
printf '%s\\n' "{\\"type\\":\\"result\\",\\"subtype\\":\\"success\\",\\"is_error\\":false,\\"result\\":\\"Walk answer $n.\\",\\"session_id\\":\\"walk-session\\",\\"duration_ms\\":900}"
`;
  const path = join(folder, 'claude');
  writeFileSync(path, prologue + answer);
  chmodSync(path, 0o755);
  return path;
}

// Whether the page draws a text: a string is matched whole, a pattern anywhere.
function shown(page, wanted) {
  const pattern = wanted instanceof RegExp ? { source: wanted.source, flags: wanted.flags } : null;
  return page.evaluate(([text, regex]) => [...document.querySelectorAll('#win .t')].some(node =>
    regex ? new RegExp(regex.source, regex.flags).test(node.textContent) : node.textContent === text), [wanted, pattern]);
}

const waitUntil = (check, what, timeout = 30000) => waitForCheck(check, timeout, what);
const holdsWithin = (check, timeout) => waitForCheck(check, timeout).then(() => true, () => false);
const exactly = text => new RegExp(`^${text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`);

// Clicks the text where the page draws it now; false when it is not drawn.
async function clickIfShown(page, wanted) {
  const box = await page.evaluate(([source, flags]) => {
    const node = [...document.querySelectorAll('#win .t')].find(candidate => new RegExp(source, flags).test(candidate.textContent));
    const r = node?.getBoundingClientRect();
    return r && { x: r.left + Math.min(r.width, 40) / 2, y: r.top + r.height / 2 };
  }, [wanted.source, wanted.flags]);
  if (box) await page.mouse.click(box.x, box.y);
  return Boolean(box);
}

// Opens a menu with a click on its opener until it shows an option, then clicks that option until the
// menu has closed and the pick shows. A click lost on a busy machine is made again; one that landed is
// never repeated, as a second click on the opener would close the menu again.
async function pickFromMenu(page, { open, isOpen, option, picked }) {
  for (let attempt = 1; ; attempt++) {
    await settled(page);
    if (!await isOpen()) await open();
    if (await holdsWithin(async () => await isOpen() && await shown(page, exactly(option)), 10000) &&
        await clickIfShown(page, exactly(option)) && await holdsWithin(async () => !await isOpen(), 10000) &&
        await holdsWithin(picked, 30000)) {
      return;
    }
    assert.ok(attempt < 3, `"${option}" was not picked`);
  }
}

// Picks a composer chip's option; an open chip menu marks its current choice with a tick.
async function choose(page, chip, option, chipAfter) {
  await pickFromMenu(page, { open: () => clickIfShown(page, exactly(chip)), isOpen: () => shown(page, /\u2713$/), option,
    picked: () => shown(page, exactly(chipAfter)) });
}

// The composer's icon buttons have no text: the attach button is the icon right of the "@" button.
async function clickAttach(page) {
  const at = await page.evaluate(() => {
    const mention = [...document.querySelectorAll('#win .t')].find(node => node.textContent === '@')?.getBoundingClientRect();
    const icons = [...document.querySelectorAll('#win img, #win div')].map(node => node.getBoundingClientRect())
      .filter(r => mention && r.width >= 12 && r.width <= 18 && Math.abs(r.width - r.height) < 0.5 && r.left > mention.right &&
        Math.abs(r.top + r.height / 2 - (mention.top + mention.height / 2)) < 12)
      .sort((a, b) => a.left - b.left);
    return icons[0] && { x: icons[0].left + icons[0].width / 2, y: icons[0].top + icons[0].height / 2 };
  });
  assert.ok(at, 'no attach button beside "@"');
  await page.mouse.click(at.x, at.y);
}

// The copies the composer made of attached images.
function attachedCopies(projectDir) {
  const folder = join(projectDir, '.kivlane', 'attachments');
  return existsSync(folder) ? readdirSync(folder, { recursive: true }).filter(name => name.endsWith('.png')) : [];
}

async function attach(page, projectDir, option) {
  const count = attachedCopies(projectDir).length + 1;
  await pickFromMenu(page, { open: () => clickAttach(page), isOpen: () => shown(page, exactly(option)), option,
    picked: async () => attachedCopies(projectDir).length >= count });
}

// Types into the empty composer, clicking where its hint is first; what a lost click let through is
// replaced.
const hint = '@ for context or ask anything…';

async function typeRequest(page, text) {
  await untilShown(page, async () => {
    await settled(page);
    const box = await centreOfText(page, hint);
    await page.mouse.click(box.x, box.y);
    await page.keyboard.press('Control+A');
    await page.keyboard.type(text);
  }, text.trimEnd());
}

// Pictures on the page, anything drawn at least 30 by 30 (icons are smaller).
function pictures(page) {
  return page.evaluate(() => [...document.querySelectorAll('#win img')]
    .map(node => node.getBoundingClientRect()).filter(r => r.width >= 30 && r.height >= 30).length);
}

// The given texts in the order the page draws them, top to bottom.
function menuRows(page, texts) {
  return page.evaluate(wanted => [...document.querySelectorAll('#win .t')].filter(node => wanted.includes(node.textContent))
    .sort((a, b) => a.getBoundingClientRect().top - b.getBoundingClientRect().top).map(node => node.textContent), texts);
}

const runFiles = folder => readdirSync(folder).filter(name => name.startsWith('claude-request-')).length;

test('a user picks choices, mentions an asset, attaches two images, sends, and queues a follow-up', { timeout: 360000 }, async () => {
  assert.ok(existsSync(CHROMIUM), `${CHROMIUM} is missing: run make deps`);
  mkdirSync(outputDir, { recursive: true });
  const scratch = mkdtempSync(join(tmpdir(), 'kiv-composer-walk-'));
  const projectDir = join(scratch, 'KivSample');
  cpSync(join(sourceRoot, 'Samples/KivSample'), projectDir, { recursive: true });
  const fakes = join(scratch, 'fakes');
  mkdirSync(fakes);
  const data = join(scratch, 'data');
  mkdirSync(data);
  // The copy is no repository, so an agent run would warn that it cannot make a checkpoint.
  writeFileSync(join(data, 'settings.json'), JSON.stringify({ provider: 'codex', claudePath: writeFakeClaude(fakes), checkpoints: false }));
  // A PNG under a JPEG name: the composer goes by the file's bytes.
  const picked = join(scratch, 'reference.jpg');
  copyFileSync(join(sourceRoot, 'Plugins/Kivlane/Resources/UI/Silver/Robot.png'), picked);
  const { editor, address, exited } = startEditor(data, join(projectDir, 'KivSample.uproject'), { STANDIN_OPEN_FILE_DIALOG: picked });
  let context;
  let page;
  try {
    const url = await address;
    ({ context, page } = await openBrowser(join(scratch, 'chromium')));
    await page.goto(url);
    await openKivlanePanel(page);
    await waitForText(page, hint, 60000);

    await choose(page, 'Ask', 'Agent', 'Agent');
    await choose(page, 'GPT', 'Claude Code', 'Claude');
    await choose(page, 'Opus', 'Fable', 'Fable');
    await choose(page, 'Effort', 'Low', 'Low');

    await attach(page, projectDir, 'Add images…');
    await attach(page, projectDir, 'Capture viewport');
    const copies = attachedCopies(projectDir);
    assert.equal(copies.length, 2, `two copies in the attachments folder: ${copies}`);
    assert.ok(copies.some(name => /viewport-\d{8}-\d{6}\.png$/.test(name)), 'the capture');
    assert.ok(copies.some(name => /[0-9a-f]{32}\.png$/.test(name)), 'the picked PNG, stored by its type');

    // The mention: typed after "@", chosen with the arrow keys and Enter. Names that start with the
    // query come first, shorter ones first; the selection wraps round from the last row to the first.
    await typeRequest(page, `${request} `);
    await page.keyboard.type('@M_');
    const rows = ['M_Hero', 'M_Ground', 'SM_Floor'];
    await waitUntil(async () => (await Promise.all(rows.map(row => shown(page, row)))).every(Boolean), 'the mention menu', 30000);
    assert.deepEqual(await menuRows(page, rows), rows, 'the mention menu\'s order');
    for (let press = 0; press < rows.length; press++) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await waitUntil(async () => await shown(page, mention) && !await shown(page, 'M_Ground'), 'the accepted mention', 30000);
    await page.keyboard.type('now.');
    await waitUntil(() => shown(page, /now\.$/), 'the rest of the request', 30000);
    await page.screenshot({ path: join(outputDir, 'composer-walk-request.png') });
    await page.keyboard.press('Enter');

    // The run starts: the request leaves the composer for its bubble, which shows the mention and both
    // pictures, and the fake reads it.
    await waitUntil(() => runFiles(fakes) === 1, 'the first run', 60000);
    await waitForText(page, hint, 30000);
    await waitUntil(() => shown(page, mention), 'the mention in the request bubble', 30000);
    // With the greeting and the attachment strip gone, the bubble's two are the only pictures.
    await waitUntil(async () => await pictures(page) === 2, 'the two pictures in the request bubble', 30000);

    // The follow-up waits in the queue while the first run goes on.
    await typeRequest(page, followUp);
    await page.keyboard.press('Enter');
    await waitUntil(() => shown(page, /^Queued · 1/), 'the queue strip', 30000);
    await waitUntil(() => shown(page, followUp), 'the queued request', 30000);
    assert.equal(runFiles(fakes), 1, 'the follow-up waits for the first run');
    await page.screenshot({ path: join(outputDir, 'composer-walk-queued.png') });

    writeFileSync(join(fakes, 'release'), '');
    await waitUntil(() => runFiles(fakes) === 2, 'the queued run', 90000);
    await waitForText(page, 'Walk answer 2.', 60000);
    await waitUntil(async () => !await shown(page, /^Queued · /), 'an empty queue', 30000);
    await page.screenshot({ path: join(outputDir, 'composer-walk-done.png') });

    const first = readFileSync(join(fakes, 'claude-request-1.txt'), 'utf8');
    assert.ok(first.includes(request), 'the request text reaches the agent');
    assert.ok(first.includes('/Game/Materials/M_Hero'), 'the mention is resolved to its object path');
    assert.equal(first.match(/"media_type":"image\/png"/g)?.length, 2, 'both images reach the agent');
    const args = readFileSync(join(fakes, 'claude-args-1.txt'), 'utf8');
    assert.match(args, /--model fable/);
    assert.match(args, /--effort low/);
    const second = readFileSync(join(fakes, 'claude-request-2.txt'), 'utf8');
    assert.ok(second.includes(followUp) && !second.includes('image/png'), 'the follow-up goes alone');
    assert.match(readFileSync(join(fakes, 'claude-args-2.txt'), 'utf8'), /--model fable/);
    const conversations = join(projectDir, '.kivlane', 'conversations');
    const stored = readdirSync(conversations).filter(name => name.endsWith('.json'));
    assert.equal(stored.length, 1, 'one conversation');
    const turns = JSON.parse(readFileSync(join(conversations, stored[0]), 'utf8')).turns
      .map(turn => ({ mode: turn.mode, provider: turn.provider, images: turn.images.length }));
    assert.deepEqual(turns, [{ mode: 'agent', provider: 'claude', images: 2 }, { mode: 'agent', provider: 'claude', images: 0 }]);
  } catch (error) {
    await page?.screenshot({ path: join(outputDir, 'composer-walk-failed.png') }).catch(() => {});
    throw error;
  } finally {
    await closeEditor({ context, editor, exited, scratch });
  }
});
