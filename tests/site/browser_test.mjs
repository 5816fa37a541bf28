// The samples' site in a real browser: Debian's chromium, headless, driven
// by playwright-core, once from the folder (file://) and once from a web
// server on 127.0.0.1 that this test starts and stops. A post page shows
// what wirlo show writes; < > and the thread link follow a chain across
// issues; the page keys work; the search finds what wirlo grep finds for a
// table of words; no request leaves the folder or the server; no console
// error; axe-core finds no serious or critical violation.
//
//   node browser_test.mjs WIRLO SAMPLES_DIR
//
// Exit 77 (a skip) when chromium is missing. WIRLO_SCREENSHOTS=DIR keeps
// screenshots of every kind of page (light, dark, PC look, phone).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const [wirlo, samples] = process.argv.slice(2);
const chromiumPath = ["/usr/bin/chromium", "/usr/lib/chromium/chromium"].find((p) => fs.existsSync(p));
if (!chromiumPath) {
  console.log("SKIP: Debian's chromium is not installed (apt-get install chromium)");
  process.exit(77);
}
const { chromium } = require("playwright-core");
const axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

let failures = 0;
function check(ok, what) {
  if (!ok) {
    failures++;
    console.log("FAIL: " + what);
  }
}
function equal(got, want, what) {
  const g = JSON.stringify(got), w = JSON.stringify(want);
  check(g === w, `${what}:\n  got  ${g.slice(0, 600)}\n  want ${w.slice(0, 600)}`);
}

const tmp = fs.mkdtempSync(path.join(process.env.TMPDIR || os.tmpdir(), "wirlo-site-browser-"));
const site = path.join(tmp, "site");
function run(args) {
  return execFileSync(wirlo, ["--charset=utf-8", "-C", samples, ...args],
                      { encoding: "utf8", maxBuffer: 1 << 26, stdio: ["ignore", "pipe", "pipe"] });
}
function runStatus(args) {
  try {
    return { out: run(args), status: 0 };
  } catch (e) {
    return { out: e.stdout || "", err: e.stderr || "", status: e.status };
  }
}
run(["site", site]);

// The server: the site's files and nothing else, on 127.0.0.1 only.
const types = { ".html": "text/html; charset=utf-8", ".css": "text/css", ".js": "text/javascript" };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, "http://127.0.0.1");
  const file = path.join(site, decodeURIComponent(url.pathname));
  if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { "content-type": types[path.extname(file)] || "application/octet-stream" });
  res.end(fs.readFileSync(file));
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const port = server.address().port;

const root = typeof process.getuid === "function" && process.getuid() === 0;
const browser = await chromium.launch({
  executablePath: chromiumPath,
  headless: true,
  chromiumSandbox: !root,
  args: ["--headless", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});

// What wirlo itself says: the labels grep finds for a word as a whole word
// (or a word's beginning), in any letter case.
const wordChars = "A-Za-z0-9_\u00C7\u00FC\u00E9\u00E2\u00E4\u00E0\u00E5\u00E7\u00EA\u00EB\u00E8\u00EF\u00EE\u00EC\u00C4\u00C5\u00C9\u00E6\u00C6\u00F4\u00F6\u00F2\u00FB\u00F9\u00FF\u00D6\u00DC\u00E1\u00ED\u00F3\u00FA\u00F1\u00D1\u00DF";
const hasWordOption = runStatus(["grep", "-w", "-i", "-l", "Drucker"]).status !== 2;
function fold(s) {
  return s.replace(/[a-z\u00E4\u00F6\u00FC]/g, (c) => ({ "\u00E4": "\u00C4", "\u00F6": "\u00D6", "\u00FC": "\u00DC" })[c] || c.toUpperCase());
}
function grepLabels(word, prefix) {
  if (hasWordOption && !prefix) return runStatus(["grep", "-w", "-i", "-l", word]).out.split("\n").filter(Boolean);
  // Today's grep finds the word anywhere: its lines (-n) tell which posts
  // hold it as a word of its own, or as a word's beginning.
  const r = runStatus(["grep", "-i", "-n", word]);
  const re = new RegExp(`(^|[^${wordChars}])${fold(word).replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}${prefix ? "" : `(?![${wordChars}])`}`);
  const labels = [];
  for (const line of r.out.split("\n")) {
    const m = /^([^:]+):\d+:(.*)$/.exec(line);
    if (m && re.test(fold(m[2])) && labels[labels.length - 1] !== m[1]) labels.push(m[1]);
  }
  return labels;
}

function postPath(label) {
  const m = /^(.*)-(\d+)-(\d+)$/.exec(label);
  return `${m[1]}/${m[2]}-${m[3]}.html`;
}

async function checkBase(base, kind) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = [];
  const outside = [];
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("request", (r) => {
    const u = r.url();
    if (!u.startsWith(base) && !u.startsWith("data:")) outside.push(u);
  });
  const at = (rel) => base + rel;
  const here = () => page.url().slice(base.length).replace(/\?.*$/, "");

  // The index.
  await page.goto(at("index.html"));
  equal(await page.locator("h1").innerText(), "Das Archiv des ZEK-Leserforums", `${kind}: index heading`);
  equal(await page.locator("table.issues tbody tr").count(), 3, `${kind}: issues on the index`);

  // Post pages show what wirlo show writes.
  for (const label of ["1997-01-1000-001", "1997-03-1000-015", "1997-02-2120-004", "1997-01-9000-001", "1997-03-9000-006"]) {
    await page.goto(at(postPath(label)));
    const text = await page.locator("pre.screen").innerText();
    // The page heads the lines with the viewer's header row, wirlo show
    // with its mail header and an empty line; the lines are the same.
    const shown = run(["show", label]);
    check(text.startsWith(label + "  "), `${kind}: ${label}'s screen begins with the viewer's header row`);
    equal(text.slice(text.indexOf("\n") + 1).replace(/\n*$/, ""), shown.slice(shown.indexOf("\n\n") + 2).replace(/\n*$/, ""),
          `${kind}: ${label} shows wirlo show's lines`);
  }

  // < twice, back through two issues to the question; > from there; the
  // thread; then the keys between posts.
  await page.goto(at(postPath("1997-03-1000-015")));
  await page.keyboard.press("<");
  await page.waitForURL("**/1997-02/1000-012.html");
  await page.keyboard.press("<");
  await page.waitForURL("**/1997-01/1000-008.html");
  await page.keyboard.press(">");
  await page.waitForURL((u) => !u.href.endsWith("/1997-01/1000-008.html"));
  const answered = here();
  const answers = run(["--json", "thread", "1997-01-1000-008"]).split("\n").filter(Boolean).map(JSON.parse);
  equal(answered, postPath(answers.find((a) => a.depth === 1).label), `${kind}: > leads to the first answer`);
  await page.goto(at(postPath("1997-03-1000-015")));
  await page.keyboard.press("t");
  await page.waitForURL("**/t/*.html");
  const onPage = await page.locator("ol.thread > li").evaluateAll((ls) => ls.map((l) => l.id.slice(1)));
  const thread = run(["thread", "1997-03-1000-015"]).split("\n").filter(Boolean).map((l) => l.trim().replace(/^\*/, "").split(" ")[0]);
  equal(onPage, thread, `${kind}: the thread page holds wirlo thread's posts`);
  await page.goto(at(postPath("1997-01-1000-002")));
  await page.keyboard.press("n");
  await page.waitForURL("**/1997-01/1000-003.html");
  await page.keyboard.press("v");
  await page.waitForURL("**/1997-01/1000-002.html");
  await page.keyboard.press("b");
  await page.waitForURL("**/p/*.html");
  await page.goBack();
  await page.keyboard.press("h");
  await page.waitForURL("**/1997-01/1000.html");
  await page.keyboard.press("/");
  check(await page.evaluate(() => document.activeElement && document.activeElement.id === "find-q"), `${kind}: / goes to the search field`);
  // A scrolling key stays the browser's.
  await page.goto(at(postPath("1997-01-1000-002")));
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("PageDown");
  equal(here(), postPath("1997-01-1000-002"), `${kind}: arrows and PageDown do not leave the page`);

  lap(kind + " pages");
  // The search, as a person types it.
  const words = [
    ["Drucker", false], ["modem", false], ["HIEROGLYPHEN", false], ["Grafikchip", false],
    ["möglicherweise", false], ["über", false], ["Grüße", false], ["größer", false], ["ähnlich", false],
    ["Hierogl", true], ["Druck", true], ["spei", true],
  ];
  await page.goto(at("search.html"));
  for (const [word, prefix] of words) {
    const query = word + (prefix ? "*" : "");
    await page.locator("#q").fill("");
    await page.locator("#q").pressSequentially(query);
    await page.waitForFunction((q) => {
      const r = document.getElementById("results");
      return !r.hasAttribute("aria-busy") && r.getAttribute("data-query") === q;
    }, query, { timeout: 15000 }).catch(async () => {
      const state = await page.evaluate(() => [document.getElementById("q").value,
        document.getElementById("results").getAttribute("data-query"), document.getElementById("results").textContent.slice(0, 200)]);
      throw new Error(`${kind}: no results for ${query}: ${JSON.stringify(state)}`);
    });
    // The page shows the count and the first results; the script's own
    // list of labels gives them all.
    const want = grepLabels(word, prefix);
    const shown = await page.locator("#results li h3 a").evaluateAll((as) => as.map((a) => a.textContent.split(" ")[0]));
    equal(shown, want.slice(0, 20), `${kind}: the first results for ${query}`);
    equal(await page.locator("#results h2").innerText(),
          want.length === 1 ? "1 Beitrag gefunden" : `${want.length} Beiträge gefunden`, `${kind}: the count for ${query}`);
    const found = await page.evaluate((q) => window.wirlo.labels(q), query);
    equal(found, want, `${kind}: the search for ${query} finds what grep finds`);
    const marked = await page.evaluate(() => { const m = document.querySelector("#results li mark"); return m ? m.textContent : ""; });
    check(found.length === 0 || fold(marked).startsWith(fold(word)), `${kind}: the excerpt marks ${query} (${marked})`);
  }
  // Several words: each must occur; filters by issue and type.
  await page.goto(at("search.html?q=" + encodeURIComponent("Drucker Kabel") + "&von=1&bis=2&typ=A"));
  await page.waitForSelector("#results[data-done]");
  if (await page.locator("#results button").count()) {
    await page.locator("#results button").click();
    await page.waitForFunction(() => document.querySelectorAll("#results li").length > 20);
  }
  const both = new Set(grepLabels("Kabel", false));
  const typed = new Set(run(["grep", "-l", "--type=A", ""]).split("\n").filter(Boolean));
  const want = grepLabels("Drucker", false).filter((l) => both.has(l) && typed.has(l) && !l.startsWith("1997-01"));
  equal(await page.locator("#results h2").innerText(), `${want.length} Beiträge gefunden`, `${kind}: two words, issues 2 to 3, answers`);

  check(errors.length === 0, `${kind}: console errors: ${errors.join(" | ")}`);
  check(outside.length === 0, `${kind}: requests outside: ${outside.join(" ")}`);
  await context.close();
}

async function checkAxe(base) {
  const context = await browser.newContext();
  const page = await context.newPage();
  for (const rel of ["index.html", "1997-03/index.html", "1997-03/1000.html", postPath("1997-03-1000-015"),
                     "t/1997-01-1000-008.html", "search.html?q=Drucker"]) {
    for (const scheme of ["light", "dark"]) {
      await page.emulateMedia({ colorScheme: scheme });
      await page.goto(base + rel);
      if (rel.startsWith("search")) await page.waitForSelector("#results[data-done]");
      await page.addScriptTag({ content: axeSource });
      const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ["violations"] }));
      const bad = result.violations.filter((v) => v.impact === "serious" || v.impact === "critical");
      check(bad.length === 0, `axe on ${rel} (${scheme}): ${bad.map((v) => v.id + ": " + v.nodes.map((n) => n.target).join(",")).join("; ")}`);
    }
  }
  await context.close();
}

async function screenshots(base, dir) {
  fs.mkdirSync(dir, { recursive: true });
  const kinds = [
    ["light", { viewport: { width: 1100, height: 900 }, colorScheme: "light" }],
    ["dark", { viewport: { width: 1100, height: 900 }, colorScheme: "dark" }],
    ["phone", { viewport: { width: 390, height: 844 }, colorScheme: "light", deviceScaleFactor: 2 }],
  ];
  for (const [name, options] of kinds) {
    const context = await browser.newContext(options);
    const page = await context.newPage();
    for (const [rel, file] of [["index.html", "index"], ["1997-03/index.html", "issue"], ["1997-03/1000.html", "category"],
                               [postPath("1997-03-1000-015"), "post"], ["t/1997-01-1000-008.html", "thread"],
                               ["search.html?q=Drucker", "search"]]) {
      await page.goto(base + rel);
      if (rel.startsWith("search")) await page.waitForSelector("#results[data-done]");
      await page.screenshot({ path: path.join(dir, `${file}-${name}.png`) });
    }
    if (name === "light") {
      await page.goto(base + postPath("1997-03-1000-015"));
      await page.locator("#pc-look").check();
      await page.screenshot({ path: path.join(dir, "post-pc.png") });
      await page.goto(base + "t/1997-01-1000-008.html");  // the look stays chosen
      await page.screenshot({ path: path.join(dir, "thread-pc.png") });
      await page.emulateMedia({ media: "print" });
      await page.goto(base + postPath("1997-03-1000-015"));
      await page.screenshot({ path: path.join(dir, "post-print.png") });
    }
    await context.close();
  }
}

const started = Date.now();
const lap = (what) => { if (process.env.WIRLO_TEST_LAPS) console.log(`${what}: ${(Date.now() - started) / 1000} s`); };
try {
  await checkBase("file://" + site + "/", "file");
  lap("file");
  await checkBase(`http://127.0.0.1:${port}/`, "http");
  lap("http");
  await checkAxe(`http://127.0.0.1:${port}/`);
  lap("axe");
  if (process.env.WIRLO_SCREENSHOTS) await screenshots(`http://127.0.0.1:${port}/`, process.env.WIRLO_SCREENSHOTS);
  console.log(hasWordOption ? "search checked against wirlo grep -w -i"
                            : "search checked against wirlo grep -i -n, filtered to whole words (grep has no -w)");
} finally {
  await browser.close();
  server.close();
  fs.rmSync(tmp, { recursive: true, force: true });
}
if (failures) {
  console.log(`${failures} check(s) failed`);
  process.exit(1);
}
console.log("all checks passed");
