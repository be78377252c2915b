// SPDX-License-Identifier: Apache-2.0
// The service's page in a real browser: Debian's chromium, headless, driven by puppeteer-core.
// The test starts the emulator and `ravik-display serve` on loopback itself and stops them by
// their pids. Run by ctest as
//   node page-test.mjs RAVIK_DISPLAY RAVIK_DISPLAY_SIM
// with the node_modules its set-up installed from package-lock.json; CHROMIUM names the browser
// when it is not `chromium` on PATH.
import { spawn, execFileSync } from "node:child_process";
import { createInterface } from "node:readline";
import { createHash } from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import assert from "node:assert/strict";
import { test, after } from "node:test";
import puppeteer from "puppeteer-core";

const [display, emulatorProgram] = process.argv.slice(2);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "ravik-browser-"));
const children = new Set();
after(() => {
  for (const child of children) child.kill("SIGTERM");
  fs.rmSync(scratch, { recursive: true, force: true });
});

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("chromium is not on PATH; install Debian's chromium or set CHROMIUM");
}

// A program beside the test, and the first line it writes on standard output.
function start(program, args) {
  const child = spawn(program, args, { stdio: ["ignore", "pipe", "inherit"] });
  children.add(child);
  child.on("exit", () => children.delete(child));
  const lines = createInterface({ input: child.stdout });
  const first = new Promise((resolve, reject) => {
    lines.once("line", resolve);
    child.once("exit", (code) => reject(new Error(`${program} ended (${code}) before its first line`)));
  });
  return { child, first };
}

async function stop(child) {
  if (child.exitCode !== null) return child.exitCode;
  const ended = new Promise((resolve) => child.once("exit", (code, signal) => resolve(code ?? signal)));
  child.kill("SIGTERM");
  return ended;
}

// The emulator on a pseudo-terminal, reached by the service through a link that stays put
// while emulators come and go.
const link = path.join(scratch, "display");
async function startEmulator(args = []) {
  const emulator = start(emulatorProgram, args);
  const device = await emulator.first;
  fs.rmSync(link, { force: true });
  fs.symlinkSync(device, link);
  return emulator.child;
}

const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

// Paced, so the page sees the screen before it changes and after.
let emulator = await startEmulator(["--pace", "--changing", "3"]);
const serve = start(display, ["serve", "--device", link, "--listen", "127.0.0.1:0"]);
const url = await serve.first;

const profile = fs.mkdtempSync(path.join(scratch, "profile-"));
const flags = [
  "--headless",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  `--user-data-dir=${profile}`,
];
if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
const browser = await puppeteer.launch({
  executablePath: findChromium(),
  headless: true,
  args: flags,
  defaultViewport: { width: 1400, height: 1100, deviceScaleFactor: 1 },
});
after(() => browser.close());

// How many pixels of a screenshot (`scale` times the frame's size) differ from the frame's PNG
// enlarged `scale` times without smoothing; both decoded by the browser itself, in `page`.
// -1 when a size is wrong.
async function differingPixels(page, shotPng, framePng, scale) {
  return page.evaluate(
    async (shot, frame, scale) => {
      const decode = async (base64) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext("2d");
        context.drawImage(bitmap, 0, 0);
        return context.getImageData(0, 0, bitmap.width, bitmap.height);
      };
      const seen = await decode(shot);
      const expected = await decode(frame);
      if (seen.width !== 640 * scale || seen.height !== 480 * scale || expected.width !== 640)
        return -1;
      let differing = 0;
      for (let y = 0; y < seen.height; ++y)
        for (let x = 0; x < seen.width; ++x) {
          const s = (y * seen.width + x) * 4;
          const e = (Math.floor(y / scale) * 640 + Math.floor(x / scale)) * 4;
          if (seen.data[s] !== expected.data[e] || seen.data[s + 1] !== expected.data[e + 1] ||
              seen.data[s + 2] !== expected.data[e + 2])
            ++differing;
        }
      return differing;
    },
    Buffer.from(shotPng).toString("base64"),
    Buffer.from(framePng).toString("base64"),
    scale,
  );
}

async function shownFrame(page) {
  return page.$eval("#screen", (img) => ({ number: Number(img.dataset.frame || 0), sha: img.dataset.sha256 || "" }));
}

async function waitForState(page, state) {
  await page.waitForFunction((s) => document.body.dataset.state === s, { timeout: 60000 }, state);
}

test("the page shows the live picture, pixel-exact at 1:1 and 2:1, and downloads it", async () => {
  const page = await browser.newPage();
  await page.goto(url, { waitUntil: "load" });
  assert.equal(await page.$eval("html", (h) => h.lang), "en");
  await waitForState(page, "connected");
  await page.waitForFunction(() => Number(document.getElementById("screen").dataset.frame) >= 1, { timeout: 60000 });
  const first = await shownFrame(page);
  // The emulator's screen changes after each of its first frames: the picture follows.
  await page.waitForFunction((sha) => {
    const shown = document.getElementById("screen").dataset.sha256;
    return shown && shown !== sha;
  }, { timeout: 60000 }, first.sha);
  // Then it stays: wait for the frame shown to be the one the service holds.
  let frame;
  for (;;) {
    const answer = await fetch(url + "snapshot.png?latest");
    const bytes = Buffer.from(await answer.arrayBuffer());
    const number = Number(answer.headers.get("X-Frame-Number"));
    if (number > 4) {
      frame = { bytes, sha: answer.headers.get("ETag").replaceAll('"', "") };
      break;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  await page.waitForFunction((sha) => document.getElementById("screen").dataset.sha256 === sha, { timeout: 60000 }, frame.sha);
  for (const scale of [1, 2]) {
    await page.click(`#scale${scale}`);
    const element = await page.$("#screen");
    const box = await element.boundingBox();
    assert.equal(Math.round(box.width), 640 * scale);
    const shot = await page.screenshot({
      clip: { x: box.x, y: box.y, width: 640 * scale, height: 480 * scale },
      type: "png",
    });
    assert.equal(await differingPixels(page, shot, frame.bytes, scale), 0, `pixels that differ at ${scale}:1`);
  }

  // The download button saves the frame shown, byte for byte.
  const downloads = fs.mkdtempSync(path.join(scratch, "downloads-"));
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await page.click("#download button");
  let saved = [];
  for (let i = 0; i < 600 && !saved.some((f) => f.endsWith(".png")); ++i) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    saved = fs.readdirSync(downloads);
  }
  const file = saved.find((f) => f.endsWith(".png"));
  assert.ok(file, "a PNG was downloaded");
  const bytes = fs.readFileSync(path.join(downloads, file));
  assert.equal(sha256(bytes), sha256(frame.bytes));
  await page.close();
});

test("the page shows the device going away and coming back, in Russian", async () => {
  const page = await browser.newPage();
  await page.setExtraHTTPHeaders({ "Accept-Language": "ru-RU,ru;q=0.9" });
  await page.goto(url, { waitUntil: "load" });
  assert.equal(await page.$eval("html", (h) => h.lang), "ru");
  assert.match(await page.$eval("#download", (a) => a.textContent), /Скачать PNG/);
  await waitForState(page, "connected");
  assert.equal(await page.$eval("#state", (e) => e.textContent), "подключено");

  await stop(emulator);
  fs.rmSync(link, { force: true });
  await waitForState(page, "reconnecting");
  await page.waitForFunction(() => document.getElementById("reason").textContent.includes("Устройство не найдено"), { timeout: 60000 });
  assert.equal(await page.$eval("#state", (e) => e.textContent), "переподключение");

  emulator = await startEmulator();
  await waitForState(page, "connected");
  assert.equal(await page.$eval("#reason", (e) => e.textContent), "");
  assert.equal(serve.child.exitCode, null, "the service never ends for a device fault");
  await page.close();
});

test("the service ends on SIGTERM with the page still open", async () => {
  const page = await browser.newPage();
  await page.goto(url, { waitUntil: "load" });
  await waitForState(page, "connected");
  assert.equal(await stop(serve.child), 0);
  await waitForState(page, "service-away");
  await page.close();
});
