// One-word queries in headless chromium, on wirlo site's search page and on
// Pagefind's over the same site, each served from 127.0.0.1 by this
// script: the bytes each query loads and the time from the keystroke that
// completes the word to its first results in the page, median over a table
// of words. Prints one line per engine and word, tab-separated:
//   engine word ms bytes_loaded results_text
//
//   node site_query.mjs SITE_DIR PAGEFIND_DIR WORD...
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(new URL("../tests/site/package.json", import.meta.url));
const { chromium } = require("playwright-core");
const [siteDir, pfDir, ...words] = process.argv.slice(2);

// The Pagefind side: its index and its own search UI on a page of ours.
fs.writeFileSync(path.join(pfDir, "search.html"), `<!DOCTYPE html><html lang="de"><head><meta charset="utf-8">
<title>Pagefind</title><link rel="icon" href="data:,"><link href="/pagefind/pagefind-ui.css" rel="stylesheet">
<script src="/pagefind/pagefind-ui.js"></script></head><body><div id="search"></div>
<script>window.addEventListener("DOMContentLoaded", () => { new PagefindUI({ element: "#search", showSubResults: false, debounceTimeoutMs: 0 }); });</script>
</body></html>`);

const types = { ".html": "text/html; charset=utf-8", ".css": "text/css", ".js": "text/javascript", ".json": "application/json" };
function serve(root) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    const file = path.join(root, decodeURIComponent(url.pathname));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { "content-type": types[path.extname(file)] || "application/octet-stream", "cache-control": "no-store" });
    res.end(fs.readFileSync(file));
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

const ours = await serve(path.resolve(siteDir));
const theirs = await serve(path.resolve(pfDir));
const root = typeof process.getuid === "function" && process.getuid() === 0;
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium", headless: true, chromiumSandbox: !root,
  args: ["--headless", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});

async function measure(engine, port, word) {
  const context = await browser.newContext();
  const page = await context.newPage();
  page.on("crash", () => console.error("crash", engine, word));
  page.on("pageerror", (e) => console.error("pageerror", engine, String(e)));
  await page.goto(`http://127.0.0.1:${port}/search.html`);
  const input = engine === "wirlo" ? "#q" : ".pagefind-ui__search-input";
  await page.waitForSelector(input);
  if (engine === "pagefind") await page.waitForFunction(() => window.PagefindUI !== undefined);
  // What the page loaded before the query does not count.
  await page.waitForLoadState("networkidle");
  await page.waitForTimeout(200);
  let bytes = 0;
  page.on("response", async (r) => {
    try { bytes += (await r.body()).length; } catch { /* a redirect has no body */ }
  });
  // Measured in the page: the word put into the field (as a paste or its
  // last keystroke) to the first result drawn for it.
  const ms = await page.evaluate(([engine, input, word]) => new Promise((done) => {
    const el = document.querySelector(input);
    const start = performance.now();
    const ready = () => {
      if (engine === "wirlo") {
        const r = document.getElementById("results");
        return r.getAttribute("data-query") === word;
      }
      const m = document.querySelector(".pagefind-ui__message");
      return m && m.textContent && !/gesucht|searching/i.test(m.textContent) &&
        (document.querySelector(".pagefind-ui__result") || /kein|no results/i.test(m.textContent));
    };
    const obs = new MutationObserver(() => {
      if (ready()) { obs.disconnect(); done(performance.now() - start); }
    });
    obs.observe(document.body, { childList: true, subtree: true, attributes: true, characterData: true });
    el.value = word;
    el.dispatchEvent(new Event("input", { bubbles: true }));
  }), [engine, input, word]);
  await page.waitForLoadState("networkidle");
  const count = engine === "wirlo" ? await page.locator("#results h2").innerText()
                                   : await page.locator(".pagefind-ui__message").innerText().catch(() => "");
  await context.close();
  return { ms, bytes, count };
}

for (const word of words) {
  for (const [engine, server] of [["wirlo", ours], ["pagefind", theirs]]) {
    const r = await measure(engine, server.address().port, word);
    console.log([engine, word, r.ms.toFixed(1), r.bytes, r.count.replace(/\s+/g, " ")].join("\t"));
  }
}
await browser.close();
ours.close();
theirs.close();
