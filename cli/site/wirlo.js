// The script of a site written by wirlo site: the keys of the pages, the
// PC look remembered from page to page, and the search. Everything but the
// search works without it. The search index lies in s/ beside this script;
// its files are scripts that hand their data to wirlo.piece, so that they
// load from a folder (file://) as well as from a web server.
(function () {
  "use strict";
  var W = (window.wirlo = window.wirlo || {});
  var here = document.currentScript ? document.currentScript.src : "";
  var base = here.slice(0, here.lastIndexOf("/") + 1);

  // Keys: a link with data-key="<" is followed by the key <. Keys typed
  // into a field stay there; Escape leaves the field.
  document.addEventListener("keydown", function (e) {
    if (e.ctrlKey || e.altKey || e.metaKey || e.defaultPrevented) return;
    var t = e.target;
    if (t && (t.tagName === "INPUT" || t.tagName === "TEXTAREA" || t.tagName === "SELECT" || t.isContentEditable)) {
      if (e.key === "Escape" && t.blur) t.blur();
      return;
    }
    if (e.key === "/") {
      var field = document.getElementById("q") || document.querySelector("[data-key-focus]");
      if (field) {
        e.preventDefault();
        field.focus();
      }
      return;
    }
    var links = document.querySelectorAll("a[data-key]");
    for (var i = 0; i < links.length; i++) {
      if (links[i].getAttribute("data-key") === e.key) {
        e.preventDefault();
        window.location.href = links[i].href;
        return;
      }
    }
  });

  // The PC look, once chosen, stays chosen on the other pages.
  var look = document.getElementById("pc-look");
  if (look) {
    try {
      if (window.localStorage.getItem("wirlo-pc-look") === "1") look.checked = true;
      look.addEventListener("change", function () {
        window.localStorage.setItem("wirlo-pc-look", look.checked ? "1" : "0");
      });
    } catch (err) {
      // No storage (a private window): the look lasts for the page.
    }
  }

  // ---- The search -------------------------------------------------------

  var pieces = {};
  var waiting = {};
  W.piece = function (name, data) {
    pieces[name] = data;
    var w = waiting[name];
    delete waiting[name];
    if (w) w.forEach(function (f) { f.ok(data); });
  };
  W.manifest = function (m) { W.piece("m", m); };

  function load(name) {
    if (Object.prototype.hasOwnProperty.call(pieces, name)) return Promise.resolve(pieces[name]);
    return new Promise(function (ok, fail) {
      if (waiting[name]) {
        waiting[name].push({ ok: ok, fail: fail });
        return;
      }
      waiting[name] = [{ ok: ok, fail: fail }];
      var s = document.createElement("script");
      s.src = base + "s/" + name + ".js";
      s.onerror = function () {
        var w = waiting[name] || [];
        delete waiting[name];
        w.forEach(function (f) { f.fail(new Error("Der Teil " + name + " des Suchindex fehlt.")); });
      };
      document.head.appendChild(s);
    });
  }

  // The letters of a word, folded as the readers fold them: a to z and
  // ä ö ü to their capitals, every other letter as it is (ß has none).
  var WORD = /[A-Za-z0-9_\u00C7\u00FC\u00E9\u00E2\u00E4\u00E0\u00E5\u00E7\u00EA\u00EB\u00E8\u00EF\u00EE\u00EC\u00C4\u00C5\u00C9\u00E6\u00C6\u00F4\u00F6\u00F2\u00FB\u00F9\u00FF\u00D6\u00DC\u00E1\u00ED\u00F3\u00FA\u00F1\u00D1\u00DF]/;
  function fold(s) {
    var out = "";
    for (var i = 0; i < s.length; i++) {
      var c = s.charAt(i);
      if (c >= "a" && c <= "z") c = c.toUpperCase();
      else if (c === "\u00E4") c = "\u00C4";
      else if (c === "\u00F6") c = "\u00D6";
      else if (c === "\u00FC") c = "\u00DC";
      out += c;
    }
    return out;
  }
  function isWord(c) { return c !== "" && WORD.test(c); }

  // The query's words: runs of letters; a * behind a word asks for words
  // that begin with it.
  function parse(q) {
    var terms = [];
    var parts = q.split(/\s+/);
    for (var i = 0; i < parts.length; i++) {
      var p = parts[i];
      var prefix = /\*$/.test(p);
      var cur = "";
      var runs = [];
      for (var k = 0; k < p.length; k++) {
        var c = p.charAt(k);
        if (isWord(c)) cur += c;
        else if (cur) { runs.push(cur); cur = ""; }
      }
      if (cur) runs.push(cur);
      for (var r = 0; r < runs.length; r++)
        terms.push({ word: fold(runs[r]), prefix: prefix && r === runs.length - 1 });
    }
    return terms;
  }

  function hex(s) {
    var b = new TextEncoder().encode(s);
    var h = "";
    for (var i = 0; i < b.length; i++) h += (b[i] < 16 ? "0" : "") + b[i].toString(16);
    return h || "_";
  }

  // The pieces a word needs: the longest key it begins with, and for a
  // prefix every key that begins with it.
  function piecesFor(m, t) {
    var keys = m.keySet;
    var names = [];
    for (var i = t.word.length; i >= 0; i--) {
      if (keys[t.word.slice(0, i)]) {
        names.push("w/" + hex(t.word.slice(0, i)));
        break;
      }
    }
    if (t.prefix)
      for (var k = 0; k < m.keys.length; k++)
        if (m.keys[k].length > t.word.length && m.keys[k].indexOf(t.word) === 0) names.push("w/" + hex(m.keys[k]));
    return names;
  }

  function decode(d) {
    var out = new Array(d.length);
    var n = 0;
    for (var i = 0; i < d.length; i++) out[i] = n += d[i];
    return out;
  }
  function union(lists) {
    var seen = {};
    var out = [];
    lists.forEach(function (l) { l.forEach(function (d) { if (!seen[d]) { seen[d] = 1; out.push(d); } }); });
    return out.sort(function (a, b) { return a - b; });
  }
  function intersect(a, b) {
    var out = [];
    for (var i = 0, j = 0; i < a.length && j < b.length;) {
      if (a[i] === b[j]) { out.push(a[i]); i++; j++; }
      else if (a[i] < b[j]) i++;
      else j++;
    }
    return out;
  }

  function postsFor(m, t) {
    return Promise.all(piecesFor(m, t).map(load)).then(function (ps) {
      var lists = [];
      ps.forEach(function (p) {
        if (!t.prefix) {
          if (Object.prototype.hasOwnProperty.call(p, t.word)) lists.push(decode(p[t.word]));
          return;
        }
        for (var w in p) if (Object.prototype.hasOwnProperty.call(p, w) && w.indexOf(t.word) === 0) lists.push(decode(p[w]));
      });
      return union(lists);
    });
  }

  // The filters: issues from..to, the types, the pseudonym's beginning
  // (blanks and letter case aside, as the search dialog takes it).
  function filtered(m, docs, f) {
    var lo = m.issues[f.from] ? m.issues[f.from][1] : 0;
    var hi = f.to + 1 < m.issues.length ? m.issues[f.to + 1][1] : m.docs;
    docs = docs.filter(function (d) { return d >= lo && d < hi; });
    if (!f.types.length && !f.pseudo) return Promise.resolve(docs);
    return load("f").then(function (fd) {
      var key = fold(f.pseudo.replace(/ /g, ""));
      return docs.filter(function (d) {
        if (f.types.length && f.types.indexOf(fd.t.charAt(d)) < 0) return false;
        return !key || fd.k[fd.p[d]].indexOf(key) === 0;
      });
    });
  }

  function run(q, f) {
    return load("m").then(function (m) {
      if (!m.keySet) {
        m.keySet = {};
        m.keys.forEach(function (k) { m.keySet[k] = true; });
      }
      var terms = parse(q);
      if (!terms.length) return { terms: terms, docs: [], m: m };
      return Promise.all(terms.map(function (t) { return postsFor(m, t); })).then(function (lists) {
        var docs = lists.reduce(intersect);
        return filtered(m, docs, f).then(function (d) { return { terms: terms, docs: d, m: m }; });
      });
    });
  }

  // The excerpt: some words around the first place of a query word.
  function excerpt(text, terms) {
    var folded = fold(text);
    var best = -1;
    var len = 0;
    terms.forEach(function (t) {
      for (var at = folded.indexOf(t.word); at >= 0; at = folded.indexOf(t.word, at + 1)) {
        var end = at + t.word.length;
        if (isWord(text.charAt(at - 1))) continue;
        if (t.prefix) while (isWord(text.charAt(end))) end++;
        else if (isWord(text.charAt(end))) continue;
        if (best < 0 || at < best) { best = at; len = end - at; }
        break;
      }
    });
    var p = document.createElement("p");
    p.className = "excerpt";
    if (best < 0) {
      p.textContent = text.slice(0, 160) + (text.length > 160 ? " \u2026" : "");
      return p;
    }
    var from = Math.max(0, text.lastIndexOf(" ", Math.max(0, best - 60)));
    var to = Math.min(text.length, best + len + 100);
    p.appendChild(document.createTextNode((from > 0 ? "\u2026 " : "") + text.slice(from, best).trimStart()));
    var mk = document.createElement("mark");
    mk.textContent = text.slice(best, best + len);
    p.appendChild(mk);
    p.appendChild(document.createTextNode(text.slice(best + len, to) + (to < text.length ? " \u2026" : "")));
    return p;
  }

  // The labels of every post a query finds (for scripts and tests).
  W.labels = function (q, f) {
    return load("m").then(function (m) {
      f = f || { from: 0, to: m.issues.length - 1, types: [], pseudo: "" };
      return run(q, f);
    }).then(function (res) {
      var m = res.m;
      var need = {};
      res.docs.forEach(function (d) { need["d/" + Math.floor(d / m.dp)] = 1; });
      return Promise.all(Object.keys(need).map(load)).then(function () {
        return res.docs.map(function (d) { return pieces["d/" + Math.floor(d / m.dp)][d % m.dp][0]; });
      });
    });
  };

  var TYPES = { I: "Info", F: "Frage", A: "Antwort" };
  var PAGE = 20;

  function show(res, list, from) {
    var m = res.m;
    var docs = res.docs.slice(from, from + PAGE);
    var need = {};
    docs.forEach(function (d) {
      need["d/" + Math.floor(d / m.dp)] = 1;
      need["x/" + Math.floor(d / m.xp)] = 1;
    });
    return Promise.all(Object.keys(need).map(load)).then(function () {
      docs.forEach(function (d) {
        var meta = pieces["d/" + Math.floor(d / m.dp)][d % m.dp];
        var text = pieces["x/" + Math.floor(d / m.xp)][d % m.xp];
        var li = document.createElement("li");
        var h = document.createElement("h3");
        var a = document.createElement("a");
        a.href = base + meta[1];
        a.textContent = meta[0] + " " + (meta[2] || "(ohne Thema)");
        h.appendChild(a);
        li.appendChild(h);
        var about = document.createElement("p");
        about.className = "about";
        about.textContent = (TYPES[meta[5]] || meta[5]) + " von " + (meta[3] || "(ohne Namen)") + (meta[4] ? ", " + meta[4] : "");
        li.appendChild(about);
        li.appendChild(excerpt(text, res.terms));
        list.appendChild(li);
      });
    });
  }

  var generation = 0;
  function search(form, out) {
    var q = form.elements.q.value;
    var types = [];
    Array.prototype.forEach.call(form.querySelectorAll("input[name=typ]"), function (c) { if (c.checked) types.push(c.value); });
    var f = { from: Number(form.elements.von.value), to: Number(form.elements.bis.value), types: types, pseudo: form.elements.pseudo.value };
    var mine = ++generation;
    out.setAttribute("aria-busy", "true");
    return run(q, f).then(function (res) {
      if (mine !== generation) return;
      out.textContent = "";
      var head = document.createElement("h2");
      head.textContent = !res.terms.length ? "Bitte Wörter eingeben." :
        res.docs.length === 1 ? "1 Beitrag gefunden" : res.docs.length + " Beiträge gefunden";
      out.appendChild(head);
      var list = document.createElement("ol");
      out.appendChild(list);
      var shown = 0;
      var more = document.createElement("button");
      more.type = "button";
      more.textContent = "Weitere Ergebnisse";
      function next() {
        var from = shown;
        shown += PAGE;
        return show(res, list, from).then(function () {
          if (shown < res.docs.length) out.appendChild(more);
          else if (more.parentNode) more.parentNode.removeChild(more);
        });
      }
      more.addEventListener("click", next);
      return next().then(function () {
        if (mine !== generation) return;  // a later search has the page now
        out.removeAttribute("aria-busy");
        out.setAttribute("data-done", String(mine));
        out.setAttribute("data-query", q);
      });
    }).catch(function (err) {
      if (mine !== generation) return;
      out.textContent = err.message;
      out.removeAttribute("aria-busy");
    });
  }

  var form = document.getElementById("search");
  var out = document.getElementById("results");
  if (form && out) {
    var params = new URLSearchParams(window.location.search);
    if (params.has("q")) form.elements.q.value = params.get("q");
    if (params.has("von")) form.elements.von.value = params.get("von");
    if (params.has("bis")) form.elements.bis.value = params.get("bis");
    if (params.has("pseudo")) form.elements.pseudo.value = params.get("pseudo");
    var ts = params.getAll("typ");
    Array.prototype.forEach.call(form.querySelectorAll("input[name=typ]"), function (c) { c.checked = ts.indexOf(c.value) >= 0; });
    var find = document.getElementById("find-q");
    if (find) find.value = form.elements.q.value;
    form.addEventListener("submit", function (e) {
      e.preventDefault();
      var p = new URLSearchParams(new FormData(form));
      try { window.history.replaceState(null, "", "?" + p.toString()); } catch (err) { /* a file:// URL may refuse */ }
      search(form, out);
    });
    form.elements.q.addEventListener("input", function () { search(form, out); });
    // The words are searched as they are typed; the filters when changed
    // (leaving the words field is no change of them).
    form.addEventListener("change", function (e) { if (e.target !== form.elements.q) search(form, out); });
    if (form.elements.q.value) search(form, out);
    else form.elements.q.focus();
  }
})();
