// What the browser tests share: starting the editor on the sample project, opening its window in
// Debian's Chromium, and finding the page elements that draw a text.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { rmSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

export const CHROMIUM = '/usr/bin/chromium';
const CHROMIUM_FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
export const VIEWPORT = { width: 1200, height: 800 };
export const sourceRoot = process.env.KIV_SOURCE_ROOT ?? resolve(import.meta.dirname, '../..');
export const binDir = process.env.KIV_BIN_DIR ?? join(sourceRoot, 'build/test/bin');
const project = join(sourceRoot, 'Samples/KivSample/KivSample.uproject');
export const outputDir = join(binDir, '..', 'browser-test');

// Starts the editor (on the sample project unless another is given, with extra environment variables if
// given) and resolves with its window's address once it prints it.
export function startEditor(userData, projectFile = project, extraEnv = {}) {
  const editor = spawn(join(binDir, 'DazadiRazeva'), [projectFile, '-unattended', '-WindowPort=0'], {
    // The editor reaches no host beyond this machine (built-in service addresses fail at once).
    env: { ...process.env, KIVLANE_DATA: userData, STANDIN_HTTP_LOOPBACK_ONLY: '1', ...extraEnv },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  const address = new Promise((resolveAddress, reject) => {
    const timer = setTimeout(() => reject(new Error(`no editor window address in 60 s:\n${output}`)), 60000);
    const scan = chunk => {
      output += chunk;
      const found = /Editor window: (http:\/\/127\.0\.0\.1:\d+\/)/.exec(output);
      if (found) { clearTimeout(timer); resolveAddress(found[1]); }
    };
    editor.stdout.on('data', scan);
    editor.stderr.on('data', chunk => { output += chunk; });
    editor.on('exit', code => { clearTimeout(timer); reject(new Error(`editor exited (${code}) before serving:\n${output}`)); });
  });
  const exited = new Promise(done => editor.on('exit', (code, signal) => done({ code, signal })));
  return { editor, address, exited };
}

// The end of every browser test: closes the browser, stops the editor with Ctrl-C, which it must survive
// cleanly, and removes the test's folder.
export async function closeEditor({ context, editor, exited, scratch }) {
  await context?.close();
  editor.kill('SIGINT');
  const { code } = await exited;
  rmSync(scratch, { recursive: true, force: true });
  assert.equal(code, 0, 'the editor stops cleanly on Ctrl-C');
}

// A headless Chromium with the given profile folder, on its first page. Its configuration folder (crash
// reports) lives in the profile too, so the test leaves nothing in the user's home.
export async function openBrowser(profileDir) {
  const context = await chromium.launchPersistentContext(profileDir, {
    executablePath: CHROMIUM, headless: true, args: CHROMIUM_FLAGS, viewport: VIEWPORT,
    env: { ...process.env, XDG_CONFIG_HOME: join(profileDir, 'config') },
  });
  const page = context.pages()[0] ?? await context.newPage();
  return { context, page };
}

// The centre of the page element drawing a text, in page coordinates.
export async function centreOfText(page, text) {
  const node = page.locator('#win .t', { hasText: text }).first();
  await node.waitFor({ state: 'attached', timeout: 20000 });
  const box = await node.boundingBox();
  assert.ok(box, `no box for "${text}"`);
  return { x: box.x + Math.min(box.width, 40) / 2, y: box.y + box.height / 2 };
}

// Waits until the page has delivered its input (the editor answers it once applied) and nothing on it has
// moved for a moment (at most 15 s): a click aimed at a layout that is still being rebuilt, say after a
// scroll or for a new thumbnail, lands on something else.
export async function settled(page) {
  const layout = () => page.evaluate(() => (pending.length > 0 || sending ? 'sending|' : '') +
    [...document.querySelectorAll('#win .t, #win img')]
      .map(node => { const r = node.getBoundingClientRect(); return `${r.left},${r.top}`; }).join('|'));
  let last = await layout();
  for (let turn = 0; turn < 36; turn++) {
    await page.waitForTimeout(400);
    const now = await layout();
    if (now === last && !now.startsWith('sending|')) return;
    last = now;
  }
}

export async function clickText(page, text) {
  await settled(page);
  const centre = await centreOfText(page, text);
  await page.mouse.click(centre.x, centre.y);
}

export async function waitForText(page, text, timeout = 20000) {
  await page.waitForFunction(
    wanted => [...document.querySelectorAll('#win .t')].some(node => node.textContent === wanted || node.textContent.includes(wanted)),
    text, { timeout });
}

// Repeats a step whose effect is safe to repeat until the page shows its result, a text or a check that
// comes true: on a busy machine a click can land while the page is still settling and be lost, or leave
// a text box without focus.
export async function untilShown(page, step, shown) {
  for (let attempt = 1; ; attempt++) {
    try {
      // A step that aims at what the page draws can miss it while the page redraws: that is a lost
      // attempt too.
      await step();
      if (typeof shown === 'function') {
        await waitForCheck(shown, 8000);
      } else {
        await waitForText(page, shown, 8000);
      }
      return;
    } catch (error) {
      if (attempt === 3) throw error;
    }
  }
}

// Polls an asynchronous check until it holds.
export async function waitForCheck(check, timeout, what = 'a check') {
  const end = Date.now() + timeout;
  while (!await check()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise(done => setTimeout(done, 200));
  }
}

// Opens the Kivlane panel through the editor's console.
export async function openKivlanePanel(page) {
  const command = 'KIV.OpenWorkSpace';
  // The window's first frame comes once the editor has loaded its modules, which takes a while on a busy
  // machine.
  await waitForText(page, 'Enter console command', 120000);
  for (let attempt = 1; ; attempt++) {
    await clickText(page, 'Enter console command');
    await page.keyboard.type(command);
    try {
      await waitForText(page, command, 10000);
      break;
    } catch (error) {
      if (attempt === 3) throw error;
    }
    // On a busy machine the first click can land while the window is still being laid out, leaving the
    // console box without focus for some or all of the keys: clear what arrived and type again.
    for (let key = 0; key < command.length; key++) await page.keyboard.press('Backspace');
  }
  await page.keyboard.press('Enter');
}

// Opens the panel's settings page: the gear is the rightmost 16 px icon of the header row that holds the
// title.
export async function openPanelSettings(page) {
  await waitForText(page, 'New Chat');
  await settled(page);
  const title = await centreOfText(page, 'New Chat');
  const gear = await page.evaluate(y => {
    const icons = [...document.querySelectorAll('#win img, #win div')].map(node => node.getBoundingClientRect())
      .filter(r => Math.abs(r.width - 16) < 0.5 && Math.abs(r.height - 16) < 0.5 && Math.abs(r.top + r.height / 2 - y) < 12)
      .sort((a, b) => a.left - b.left);
    const r = icons.at(-1);
    return r && { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, title.y);
  assert.ok(gear, 'no settings button beside the title');
  await page.mouse.click(gear.x, gear.y);
  await waitForText(page, 'Language');
}
