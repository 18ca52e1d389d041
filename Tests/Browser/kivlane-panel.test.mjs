// Opens the Kivlane panel from the editor's console in Chromium, opens its settings page, switches it
// to the light theme and the Italian interface, and photographs it before and after: both pictures show something, and they
// differ.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { readPng } from './png.mjs';
import { CHROMIUM, outputDir, startEditor, openBrowser, openKivlanePanel, openPanelSettings, clickText, waitForText, closeEditor } from './editor.mjs';

test('the Kivlane panel switches theme and language in Chromium', { timeout: 180000 }, async () => {
  assert.ok(existsSync(CHROMIUM), `${CHROMIUM} is missing: run make deps`);
  mkdirSync(outputDir, { recursive: true });
  const scratch = mkdtempSync(join(tmpdir(), 'kiv-panel-browser-'));
  const { editor, address, exited } = startEditor(join(scratch, 'data'));
  let context;
  try {
    const url = await address;
    let page;
    ({ context, page } = await openBrowser(join(scratch, 'chromium')));
    await page.goto(url);

    await openKivlanePanel(page);
    await openPanelSettings(page);
    // The icons are pictures the page loads after drawing the texts.
    await page.waitForTimeout(1000);
    const darkEnglish = await page.screenshot({ path: join(outputDir, 'kivlane-panel-dark-en.png') });

    // Each switch rebuilds the panel; the next click waits until the page shows the rebuilt one.
    await clickText(page, /^IT$/);
    await waitForText(page, 'Lingua');
    await clickText(page, /^Chiaro$/);
    await page.waitForFunction(
      () => [...document.querySelectorAll('#win .t')].some(node => node.textContent === 'Chiaro' &&
        getComputedStyle(node).color === 'rgb(37, 37, 31)'),
      null, { timeout: 20000 });
    await page.waitForTimeout(1000);
    const lightItalian = await page.screenshot({ path: join(outputDir, 'kivlane-panel-light-it.png') });

    for (const [name, png] of [['dark English', darkEnglish], ['light Italian', lightItalian]]) {
      assert.ok(readPng(png).colours >= 3, `the ${name} picture is blank`);
    }
    assert.ok(!darkEnglish.equals(lightItalian), 'the switch changed nothing on the page');
  } finally {
    await closeEditor({ context, editor, exited, scratch });
  }
});
