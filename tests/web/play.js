// Plays the browser build in Debian's chromium, headless, through puppeteer-core driving that
// installed browser: the page is served by scripts/web-serve.py (what make web-serve runs), and
// every input is a real touch or key press on the page, landing where the game's own hit testing
// says a finger would work the control.
//
//   node tests/web/play.js BUILD_DIR [SCREENSHOT_DIR]
//
// Shows: the consent dialog drawn (measured in a screenshot), a tap on Accept starting level 0,
// taps on letter keys and a key press changing the racer's letter, a level ending, a reload
// resuming at the saved level, and a reload without a connection still playing with the cached
// remote configuration. Prints the download sizes, load-to-first-frame time and race frame times.
"use strict";
const assert = require("assert");
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { decodePng, share } = require("./png");

const BUILD = path.resolve(process.argv[2] || "build-web");
const SHOTS = process.argv[3] ? path.resolve(process.argv[3]) : null;
const ROOT = path.resolve(__dirname, "../..");
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
const PHONE = { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const DESKTOP = { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
// An English-speaking region where the consent dialog applies.
const LANG = "en-IE";
const REPORT = "/tmp/report.jsonl";

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
function step(text) {
  console.log(`web test: ${text}`);
}

// The page's server, on a free port; resolves to its address.
function serve() {
  const server = spawn("python3", [path.join(ROOT, "scripts/web-serve.py"), BUILD, "--port", "0"], {
    env: { ...process.env, WEB_SERVE_QUIET: "1" },
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((resolve, reject) => {
    let out = "";
    server.stdout.on("data", (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve({ server, url: m[0] });
    });
    server.on("exit", (code) => reject(new Error(`web-serve ended (${code}): ${out}`)));
  });
}

class Game {
  constructor(page) {
    this.page = page;
    this.log = [];
    page.on("console", (m) => this.log.push(m.text()));
    page.on("pageerror", (e) => this.log.push(`page error: ${e.message}`));
  }
  async open(url) {
    this.log = [];
    await this.page.goto(url, { waitUntil: "load" });
    await this.page.waitForFunction("window.marrowfenFirstFrameAt !== undefined", { timeout: 60000 });
  }
  call(name, arg) {
    return this.page.evaluate(
      (n, a) => {
        const text = a === undefined ? Module.UTF8ToString(Module["_" + n]()) : Module.ccall(n, "string", ["string"], [a]);
        return JSON.parse(text);
      },
      name,
      arg
    );
  }
  stats() {
    return this.call("mf_web_stats");
  }
  readFile(file) {
    return this.page.evaluate((f) => {
      try {
        return Module.FS.readFile(f, { encoding: "utf8" });
      } catch (e) {
        return null;
      }
    }, file);
  }
  async report() {
    const text = (await this.readFile(REPORT)) || "";
    return text.split("\n").filter((l) => l.trim()).map((l) => JSON.parse(l));
  }
  async save() {
    const text = await this.readFile("/data/saveData.json");
    return text ? JSON.parse(text) : null;
  }
  // Waits until `check` gives something true, polling; fails with `what` after `seconds`.
  async until(what, seconds, check) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const value = await check();
      if (value) return value;
      if (Date.now() > end) throw new Error(`${what} did not happen within ${seconds} s\n--- page log ---\n${this.log.slice(-40).join("\n")}`);
      await sleep(100);
    }
  }
  // Where a finger would work the object at `objectPath`, once a tap there reaches it.
  tapPoint(objectPath, seconds = 20) {
    return this.until(`${objectPath} tappable`, seconds, async () => {
      const p = await this.call("mf_web_tap_point", objectPath);
      return p && p.ok ? p : null;
    });
  }
  async tap(objectPath) {
    const p = await this.tapPoint(objectPath);
    if (this.page.viewport().hasTouch) await this.page.touchscreen.tap(p.x, p.y);
    else await this.page.mouse.click(p.x, p.y);
    return p;
  }
  // The letter the racer's body has now: the active letter of its skin (Player/Body/<skin>/<letter>).
  async letter() {
    const skins = await this.call("mf_web_active_children", "Player/Body");
    if (!skins || skins.length !== 1) return null;
    const letters = await this.call("mf_web_active_children", `Player/Body/${skins[0]}`);
    return letters && letters.length === 1 ? letters[0] : null;
  }
  // The remote-configuration values the game listed in its log, one "TestGroupN = value" each.
  configLines() {
    return this.log.join("\n").split("\n").filter((l) => /^\s*TestGroup\d = /.test(l));
  }
  // Frames drawn while waiting `ms`.
  async framesDuring(ms) {
    const before = (await this.stats()).frames;
    await sleep(ms);
    return (await this.stats()).frames - before;
  }
  async screenshot(name) {
    const buffer = Buffer.from(await this.page.screenshot({ type: "png" }));
    if (SHOTS) fs.writeFileSync(path.join(SHOTS, name), buffer);
    return decodePng(buffer);
  }
}

async function main() {
  for (const f of ["index.html", "marrowfen.js", "marrowfen.wasm", "marrowfen.data"])
    assert.ok(fs.existsSync(path.join(BUILD, f)), `${BUILD}/${f} is missing: run make web`);
  const sizes = {};
  for (const f of ["marrowfen.wasm", "marrowfen.js", "marrowfen.data", "index.html"]) sizes[f] = fs.statSync(path.join(BUILD, f)).size;
  const total = Object.values(sizes).reduce((a, b) => a + b, 0);
  console.log(`web test: downloads ${Object.entries(sizes).map(([f, s]) => `${f} ${(s / 1e6).toFixed(2)} MB`).join(", ")}; total ${(total / 1e6).toFixed(2)} MB`);
  if (SHOTS) fs.mkdirSync(SHOTS, { recursive: true });

  const { server, url } = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "marrowfen-web-"));
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");  // chromium refuses root otherwise
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, userDataDir: profile, args });
  try {
    const page = await browser.newPage();
    await page.setViewport(PHONE);
    const game = new Game(page);
    const first = `${url}?lang=${LANG}&args=${encodeURIComponent(`--report ${REPORT}`)}`;

    step("a fresh page shows the consent dialog");
    await game.open(first);
    const stats0 = await game.stats();
    const loadMs = await page.evaluate(() => window.marrowfenFirstFrameAt);
    console.log(`web test: page load to first drawn frame ${loadMs.toFixed(0)} ms (engine start to first frame ${stats0.firstFrameMs.toFixed(0)} ms)`);
    const accept = await game.tapPoint("GameManager/Core/Canvas/GdprDialog/Panel/AcceptButton");
    await sleep(300);
    const shot = await game.screenshot("web-consent-390x844.png");
    // The Accept button is drawn under the point: its green fills the box around it, and its
    // label shows as darker pixels; above the dialog the screen is blacked out.
    const green = share(shot, accept.x, accept.y, 90, 12, ([r, g, b]) => g > r + 40 && g > b + 40);
    const label = share(shot, accept.x, accept.y, 40, 10, ([r, g, b]) => r + g + b < 300);
    const black = share(shot, shot.width / 2, 40, shot.width / 2 - 1, 30, ([r, g, b]) => r + g + b < 30);
    assert.ok(green > 0.6, `the Accept button's colour covers ${green.toFixed(2)} of its box`);
    assert.ok(label > 0.02 && label < 0.6, `the Accept label covers ${label.toFixed(2)} of its middle`);
    assert.ok(black > 0.95, `the screen above the dialog is ${black.toFixed(2)} black`);
    const reached = (await game.report()).filter((r) => r.event === "level_created");
    assert.deepStrictEqual(reached, [], "no level starts before the consent is given");


    step("a tap on Accept starts level 0, and the sound");
    await game.tap("GameManager/Core/Canvas/GdprDialog/Panel/AcceptButton");
    // (Headless chromium lets a page's sound start untouched; a phone's browser waits for this tap.)
    await game.until("the sound running after the first tap", 5, () =>
      page.evaluate(() => !!Module.mfAudio && Module.mfAudio.ctx.state === "running")
    );
    const created = await game.until("level 0 created", 20, async () =>
      (await game.report()).find((r) => r.event === "level_created")
    );
    assert.strictEqual(created.level, 0);
    assert.ok(game.log.includes("I OnClickGdprAccept"), "the dialog heard the tap");

    step("taps on letter keys change the racer's letter");
    const startLetter = await game.until("the racer", 10, () => game.letter());
    for (const key of ["B", "O", "W"].filter((k) => k !== startLetter)) {
      await game.tap(`KeyResetCanvas/UIKeyPanel/Key-${key}`);
      await game.until(`the racer becoming ${key}`, 5, async () => (await game.letter()) === key);
    }
    step("a key press changes it as in the window");
    await page.keyboard.press("KeyL");
    await game.until("the racer becoming L after the L key", 5, async () => (await game.letter()) === "L");
    await game.screenshot("web-390x844.png");

    step("the race runs in real time; its frame times are measured");
    const frames = await game.framesDuring(3000);
    const race = await game.stats();
    console.log(`web test: race at 390x844: ${(frames / 3).toFixed(1)} frames a second; CPU per frame mean ${race.meanCpuMs.toFixed(2)} ms (logic ${race.meanLogicMs.toFixed(2)}, drawing ${race.meanDrawMs.toFixed(2)}), worst ${race.worstCpuMs.toFixed(1)} ms, mean frame interval ${race.meanIntervalMs.toFixed(2)} ms`);
    assert.ok(frames > 60, `only ${frames} frames in 3 s`);

    step("the bot plays the level to its end");
    await game.open(`${url}?lang=${LANG}&args=${encodeURIComponent(`--report ${REPORT} --autoplay --ad-duration 1`)}`);
    const resumed = await game.until("level created after reload", 20, async () =>
      (await game.report()).find((r) => r.event === "level_created")
    );
    assert.strictEqual(resumed.level, 0, "the reload resumes the level that was being played");
    const consent = await game.call("mf_web_tap_point", "GameManager/Core/Canvas/GdprDialog/Panel/AcceptButton");
    assert.ok(!consent || !consent.ok, "the consent, once given, is not asked again");
    const complete = await game.until("the level ending", 150, async () =>
      (await game.report()).find((r) => r.event === "level_complete")
    );
    console.log(`web test: level ${complete.level} ended (${complete.lost ? "lost" : "won"}) after ${complete.time} s`);
    // After the level: the interstitial ad; closing it when it lets a finger do so moves on.
    const next = complete.lost ? complete.level : complete.level + 1;
    let tapped = [];
    await game.until(`level ${next} created (tapped: ${tapped})`, 60, async () => {
      if ((await game.report()).some((r) => r.event === "level_created" && r.level === next)) return true;
      const close = (await game.call("mf_web_tappable")).find((p) => /close|skip|next|continue/i.test(p));
      if (close) {
        tapped.push(close);
        await game.tap(close).catch(() => {});
      }
      await sleep(250);
      return false;
    });
    const saved = await game.until("the save holding the next level", 20, async () => {
      const s = await game.save();
      return s && s.levelIndex === next ? s : null;
    });
    // The data folder reaches IndexedDB within a second or two.
    const syncs = await page.evaluate(() => (Module.mfSync ? Module.mfSync.done : 0));
    await game.until("the data folder kept", 10, async () => (await page.evaluate(() => Module.mfSync.done)) > syncs);

    step("a reload resumes at the saved level");
    await game.open(first);
    const again = await game.until("level created after reload", 20, async () =>
      (await game.report()).find((r) => r.event === "level_created")
    );
    assert.strictEqual(again.level, saved.levelIndex, `saved level ${saved.levelIndex}, started ${again.level}`);
    await game.until("the configuration listed", 20, async () => game.configLines().length > 0);
    const onlineConfig = game.configLines();

    step("a reload without a connection still plays with the cached configuration");
    await page.evaluate(() => navigator.serviceWorker.ready);
    await game.until("the page's files kept for offline use", 30, () =>
      page.evaluate(async () => !!(await caches.match("marrowfen.data")))
    );
    await page.setOfflineMode(true);
    await game.open(first);
    const offline = await game.stats();
    assert.strictEqual(offline.online, false, "the game sees the browser offline");
    // The configuration comes from the data folder's cache: as a fresh cache's answer, or after
    // a fetch that finds no connection.
    const answer = await game.until("the offline remote-config answer", 20, async () =>
      game.log.find((l) => /remote config: (answered from the cache|fetch failed: the internet is not reachable)/.test(l))
    );
    console.log(`web test: offline: "${answer}"`);
    assert.ok(!game.log.some((l) => l.includes("remote config: fetched")), "nothing is fetched offline");
    const offlineLevel = await game.until("level created offline", 20, async () =>
      (await game.report()).find((r) => r.event === "level_created")
    );
    assert.strictEqual(offlineLevel.level, saved.levelIndex);
    await game.until("the configuration listed", 20, async () => game.configLines().length >= onlineConfig.length);
    const cachedConfig = game.configLines();
    assert.ok(onlineConfig.length > 0, "the online run listed its configuration");
    assert.deepStrictEqual(cachedConfig.slice(0, onlineConfig.length), onlineConfig, "offline, the cached configuration is used");
    assert.ok((await game.framesDuring(1000)) > 20, "the offline game runs");
    await page.setOfflineMode(false);

    step("a second tab of the game is turned away: the data folder is the first tab's");
    const second = await browser.newPage();
    const secondGame = new Game(second);
    await second.goto(first, { waitUntil: "load" });
    const busy = await secondGame.until("the second tab's message", 30, () =>
      second.evaluate(() => {
        const m = document.getElementById("message");
        return getComputedStyle(m).display !== "none" ? m.textContent : "";
      })
    );
    assert.ok(/already open in another tab/.test(busy), `the second tab says: "${busy}"`);
    assert.strictEqual(await second.evaluate(() => window.marrowfenFirstFrameAt), undefined, "the second tab runs no game");
    await second.close();

    step("without WebGL 2 the page says so and downloads nothing");
    const plain = await browser.newPage();
    await plain.evaluateOnNewDocument(() => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : original.call(this, kind, ...rest);
      };
    });
    const fetched = [];
    plain.on("request", (r) => fetched.push(r.url()));
    await plain.goto(url, { waitUntil: "load" });
    await sleep(500);
    const message = await plain.evaluate(() => {
      const m = document.getElementById("message");
      return getComputedStyle(m).display !== "none" ? m.textContent : "";
    });
    assert.ok(/WebGL 2/.test(message), `the page's message: "${message}"`);
    assert.ok(!fetched.some((u) => /marrowfen\.(wasm|data|js)$/.test(u)), `fetched: ${fetched.join(", ")}`);
    await plain.close();

    step("the page at 1280x720");
    await page.setViewport(DESKTOP);
    await sleep(1000);
    const wide = await game.screenshot("web-1280x720.png");
    const ws = await game.stats();
    assert.deepStrictEqual(ws.screen, [1280, 720], "the game follows the window's new size");
    assert.strictEqual(wide.width, 1280);
    step("all passed");
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`web test: FAILED: ${e.stack || e}`);
  process.exit(1);
});
