// Starts the editor on the sample project, opens its window in Chromium, clicks the stand-in's demo
// button, types into its text box and photographs the page; the editor's own screenshot of the same
// window must be a non-blank PNG of the window's size.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, mkdirSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { readPng } from './png.mjs';
import { CHROMIUM, VIEWPORT, outputDir, startEditor, openBrowser, centreOfText, waitForText, closeEditor } from './editor.mjs';

test('the editor window works in Chromium', { timeout: 180000 }, async () => {
  assert.ok(existsSync(CHROMIUM), `${CHROMIUM} is missing: run make deps`);
  mkdirSync(outputDir, { recursive: true });
  const scratch = mkdtempSync(join(tmpdir(), 'kiv-browser-'));
  const { editor, address, exited } = startEditor(join(scratch, 'data'));
  let context;
  try {
    const url = await address;
    let page;
    ({ context, page } = await openBrowser(join(scratch, 'chromium')));
    await page.goto(url);

    const button = await centreOfText(page, 'Click me');
    await page.mouse.click(button.x, button.y);
    await waitForText(page, 'Clicked 1 time');

    const field = await centreOfText(page, 'Type here...');
    await page.mouse.click(field.x, field.y);
    await page.keyboard.type('hello kivlane');
    await waitForText(page, 'You typed: hello kivlane');

    const pagePng = await page.screenshot({ path: join(outputDir, 'editor-window-page.png') });
    const pageImage = readPng(pagePng);
    assert.equal(pageImage.width, VIEWPORT.width);
    assert.equal(pageImage.height, VIEWPORT.height);
    assert.ok(pageImage.colours >= 3, 'the page screenshot is blank');

    // The editor's own screenshot of the same window, through its software rasteriser.
    const token = await page.evaluate(() => TOKEN);
    const size = await page.evaluate(() => ({ width: parseInt(win.style.width), height: parseInt(win.style.height) }));
    const response = await context.request.get(`${url}screenshot.png?token=${token}`);
    assert.equal(response.status(), 200);
    const shot = await response.body();
    writeFileSync(join(outputDir, 'editor-window-screenshot.png'), shot);
    const image = readPng(shot);
    assert.deepEqual({ width: image.width, height: image.height }, size);
    assert.ok(image.colours >= 3, 'the editor screenshot is blank');
  } finally {
    await closeEditor({ context, editor, exited, scratch });
  }
});
