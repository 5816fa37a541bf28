// The pages of wirlo site: the archive's index, an issue's contents, a
// category's post list, a post, a thread, a contributor, the search page.
// Every page is whole and in UTF-8, with the same frame: the path through
// the archive, the search field, the page's own part and its keys.
// Text from the issue files goes out as glyphs and escaped, so that no byte
// of a post can become markup.
#include <algorithm>
#include <string>

#include "cli/json_out.h"
#include "cli/site.h"
#include "cli/text_out.h"
#include "issue/catalogue.h"
#include "issue/post_names.h"
#include "platform/text/cp437.h"
#include "search/criteria.h"

namespace {

// A crumb of the path at the top of a page: its text (UTF-8, escaped here)
// and where it leads ("" for the page itself).
struct sp_Crumb {
  // sp_Start writes both fields into the page as they are, so a caller passes text that is already
  // HTML: a literal, or the result of HtmlGlyphs through one of the title helpers.
  std::string text, href;
};

// Both strings reach the page unescaped through sp_End, which is why the tables below spell the
// angle brackets as entities. The matching links get the bare character, and sp_Link escapes it.
struct sp_Key {
  const char* key;    // as the page lists it
  const char* what;   // UTF-8
};

// The keys of the pages with posts; the script follows the link whose
// data-key the key names.
constexpr sp_Key kPostKeys[] = {
    {"&lt;", "der Beitrag, auf den er antwortet"},
    {"&gt;", "die erste Antwort"},
    {"v", "voriger Beitrag der Rubrik"},
    {"n", "nächster Beitrag der Rubrik"},
    {"t", "der ganze Thread"},
    {"b", "alle Beiträge des Autors"},
    {"h", "hinauf zur Rubrik"},
    {"/", "zur Suche"},
};
constexpr sp_Key kListKeys[] = {
    {"h", "hinauf"},
    {"/", "zur Suche"},
};

// Gives "" for depth 0 and "../" for depth 1. All links are relative, so the site works in any
// folder and from any address.
std::string sp_Up(int depth) {
  std::string up;
  for (int i = 0; i < depth; ++i) up += "../";
  return up;
}

// Leading blanks are taken off here, the rest is left to Trimmed. The result is a copy still in
// code page 437, so it has to pass through HtmlGlyphs before it goes into a page.
std::string sp_Trim(std::string_view cp437) {
  while (!cp437.empty() && cp437.front() == ' ') cp437.remove_prefix(1);
  return std::string(Trimmed(cp437));
}

// The page's title with the forum's name behind it, where that leaves it
// short enough for a tab or a bookmark (70 characters).
std::string sp_Title(const std::string& title) {
  // The suffix is 17 characters long (the dash is one character of three bytes), so a title of up
  // to 53 characters keeps it and a longer one stands alone.
  const std::string full = title + " \xE2\x80\x93 ZEK-Leserforum";
  std::size_t chars = 0;
  // Counts characters, not bytes: UTF-8 continuation bytes have 10 as their top bits and are
  // passed over. The title is already escaped, so an entity counts with all its characters.
  for (char c : full) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return chars <= 70 ? full : title;
}

// The head of a page, the path at its top and the opening of its main part.
// depth: how many folders below the top the page lies.
std::string sp_Start(const std::string& title, int depth, const std::vector<sp_Crumb>& crumbs,
                     const std::string& head_links = "") {
  // The title, the crumbs and head_links are all inserted unescaped. The body and main elements
  // opened here are closed by sp_End, so a page calls both, with its own part between them.
  const std::string up = sp_Up(depth);
  std::string h =
      "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<link rel=\"icon\" href=\"data:,\">\n<title>" +
      sp_Title(title) + "</title>\n<link rel=\"stylesheet\" href=\"" + up + "wirlo.css\">\n" +
      head_links + "<script src=\"" + up + "wirlo.js\" defer></script>\n</head>\n<body>\n";
  h += "<a class=\"skip\" href=\"#inhalt\">Zum Inhalt</a>\n<header class=\"top\">\n";
  h += "<nav aria-label=\"Pfad\"><ol class=\"crumbs\">";
  for (const sp_Crumb& c : crumbs) {
    // The crumb without a target is the page itself; it is marked as the current page instead of
    // being a link.
    if (c.href.empty()) h += "<li><span aria-current=\"page\">" + c.text + "</span></li>";
    else h += "<li><a href=\"" + c.href + "\">" + c.text + "</a></li>";
  }
  h += "</ol></nav>\n";
  // The form sends its field as q to search.html, whose own field has the same name. The id here
  // is find-q because that page holds both forms and already uses the id q.
  h += "<form class=\"find\" role=\"search\" action=\"" + up +
       "search.html\"><label for=\"find-q\">Suche</label> <input id=\"find-q\" name=\"q\" type=\"search\" "
       "data-key-focus=\"/\"> <button type=\"submit\">Suchen</button></form>\n";
  h += "<p class=\"pc\"><input type=\"checkbox\" id=\"pc-look\"> <label for=\"pc-look\">PC-Bildschirm</label></p>\n";
  h += "</header>\n<main id=\"inhalt\">\n";
  return h;
}

// Closes what sp_Start opened, so nothing may be added to a page after it. An empty span leaves
// out the heading and the list of keys.
std::string sp_End(std::span<const sp_Key> keys) {
  std::string h = "</main>\n<footer>\n";
  if (!keys.empty()) {
    h += "<h2>Tasten</h2>\n<dl class=\"keys\">";
    for (const sp_Key& k : keys) h += "<dt><kbd>" + std::string(k.key) + "</kbd></dt><dd>" + k.what + "</dd>";
    h += "</dl>\n";
  }
  h += "<p>ZEK-Leserforum, geschrieben von wirlo site.</p>\n</footer>\n</body>\n</html>\n";
  return h;
}

// SiteIssueDir looks only at the issue of the post it is given, so index 0 serves even for an
// issue whose table is empty.
std::string sp_IssueLink(const SiteArchive& s, int issue, int depth) {
  const SitePost any{issue, 0};
  return sp_Up(depth) + SiteIssueDir(s, any) + "/index.html";
}

// Only the key is escaped, because "<" and ">" are passed as bare characters. The text must
// already be HTML; the paths need no escaping, since SiteSlug leaves only letters, digits, "-" and
// "_" in names taken from files or posts. An empty key or rel leaves its attribute out.
std::string sp_Link(const std::string& href, const std::string& text, const std::string& key = "",
                    const std::string& rel = "") {
  std::string a = "<a href=\"" + href + "\"";
  if (!rel.empty()) a += " rel=\"" + rel + "\"";
  if (!key.empty()) a += " data-key=\"" + HtmlEscaped(key) + "\"";
  return a + ">" + text + "</a>";
}

// A type without a word of its own is shown by its letter, which comes from the post's data and is
// therefore escaped.
std::string sp_TypeWord(const PostHeader& p) {
  const std::string_view w = PostTypeWord(p.post_type);
  return w.empty() ? HtmlEscaped(TypeLetter(p.post_type)) : std::string(w);
}

std::string sp_Label(const SiteArchive& s, SitePost p) { return HtmlGlyphs(ArchiveLabel(s.Issue(p), s.Header(p))); }

std::string sp_Topic(const PostHeader& p) {
  const std::string t = sp_Trim(Topic(p));
  // A topic that begins with a zero byte counts as empty too; without that test the byte would go
  // out as a glyph. The placeholder keeps the heading of a post's page from being blank.
  return t.empty() || t[0] == 0 ? std::string("(ohne Thema)") : HtmlGlyphs(t);
}

std::string sp_Pseudonym(const PostHeader& p) {
  const std::string t = sp_Trim(Pseudonym(p));
  // The pseudonym is the text of a link on the post's page, so a blank one needs a placeholder to
  // leave something to click.
  return t.empty() ? std::string("(ohne Namen)") : HtmlGlyphs(t);
}

// An undated post gets a dash. Otherwise the date goes out unescaped, both as the attribute and as
// the visible text.
std::string sp_Date(const std::string& date) { return date.empty() ? std::string("\xE2\x80\x93") : "<time datetime=\"" + date + "\">" + date + "</time>"; }

// The lines of a post as the viewer shows them, for a <pre>.
std::string sp_Lines(const std::vector<std::string>& lines) {
  std::string t;
  // The line break is added after the conversion: HtmlGlyphs turns control bytes into their PC
  // symbols, so a break inside its input would not come out as one.
  for (const std::string& l : lines) t += HtmlGlyphs(l) + "\n";
  return t;
}

// The category's name as the catalogue writes it, or its number alone.
std::string sp_CategoryTitle(uint16_t category) {
  const std::string name = sp_Trim(CategoryName(category));
  // A category the catalogue has no name for gives just its number, with no blank behind it.
  return std::to_string(category) + (name.empty() ? "" : " " + HtmlGlyphs(name));
}

std::string sp_IssueTitle(const SiteArchive& s, int issue) {
  return "Ausgabe " + HtmlGlyphs(s.a->issues[static_cast<std::size_t>(issue)].label);
}

// A table of posts: label or number, type, pseudonym, topic, date.
std::string sp_PostTable(const SiteArchive& s, const std::vector<SitePost>& posts, int depth, bool numbers,
                         const std::string& caption) {
  // The caption is inserted as HTML. With numbers set, the first column holds the bare post
  // number, which is enough within one category of one issue; otherwise it holds the full label,
  // as a contributor's posts come from several issues and categories.
  std::string h = "<table class=\"posts\">\n<caption>" + caption + "</caption>\n<thead><tr><th scope=\"col\">" +
                  std::string(numbers ? "Nr." : "Beitrag") +
                  "</th><th scope=\"col\">Typ</th><th scope=\"col\">Pseudonym</th><th scope=\"col\">Thema</th>"
                  "<th scope=\"col\">Datum</th></tr></thead>\n<tbody>\n";
  for (const SitePost& p : posts) {
    const PostHeader& ph = s.Header(p);
    const std::string text = numbers ? ZeroPadded(ph.post_number) : sp_Label(s, p);
    // SitePostPath counts from the top of the site, so the way up from the page's own folder is
    // put in front of it.
    h += "<tr><td>" + sp_Link(sp_Up(depth) + SitePostPath(s, p), text) + "</td><td>" + sp_TypeWord(ph) +
         "</td><td>" + sp_Pseudonym(ph) + "</td><td>" + sp_Topic(ph) + "</td><td>" + sp_Date(s.Date(p)) +
         "</td></tr>\n";
  }
  return h + "</tbody>\n</table>\n";
}

}  // namespace

std::string ZeroPadded(uint16_t n) {
  std::string t = std::to_string(n);
  // Only short numbers are filled: 5 becomes "005", while 1000 stays as it is. Without the test, 3
  // - t.size() would wrap around to a huge count for numbers of four or five digits.
  if (t.size() < 3) t.insert(0, 3 - t.size(), '0');
  return t;
}

// The conversion comes first because HtmlEscaped works on UTF-8. Text that has been through here
// must not go through again, or its entities would be escaped a second time.
std::string HtmlGlyphs(std::string_view cp437) { return HtmlEscaped(Utf8FromCp437(cp437)); }

std::string SiteSlug(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : bytes) {
    // The unsigned value is needed for the shifts below: where char is signed, a byte from 0x80 on
    // would give a negative index into kHex.
    const auto c = static_cast<unsigned char>(ch);
    // "_" is not among the bytes kept, because it introduces an escape: "A_B" becomes "A_5FB". So
    // two different inputs never give the same slug.
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-') {
      out += ch;
    } else {
      out += '_';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  // A lone "_" cannot come from any other input, as every escape has two hex digits behind it.
  return out.empty() ? std::string("_") : out;
}

// Uses the issue's label, not its name, and ignores the post's index.
std::string SiteIssueDir(const SiteArchive& s, SitePost p) { return SiteSlug(s.Issue(p).label); }

// The file name comes from the category and the post number in the header, not from the index in
// the table. The page title, the links and the search index all rely on this one function for the
// path.
std::string SitePostPath(const SiteArchive& s, SitePost p) {
  const PostHeader& h = s.Header(p);
  return SiteIssueDir(s, p) + "/" + std::to_string(h.category) + "-" + ZeroPadded(h.post_number) + ".html";
}

// The page is named after the thread's root, so every post of a thread must be given the same root
// for its link to arrive at the same page.
std::string SiteThreadPath(const SiteArchive& s, SitePost root) {
  return "t/" + SiteSlug(ArchiveLabel(s.Issue(root), s.Header(root))) + ".html";
}

// The search index numbers its persons by this same key, so the pseudonym filter and the
// contributor pages group posts alike.
std::string SitePersonKey(const PostHeader& p) { return PseudonymKey(Trimmed(Pseudonym(p))); }

// An empty key still gives a usable name, "p/_.html", because SiteSlug never returns an empty
// string.
std::string SitePersonPath(std::string_view key) { return "p/" + SiteSlug(key) + ".html"; }

std::string SiteShowHeader(const std::string& issue, const PostHeader& p) {
  std::string title = ViewerTitle(issue, p);
  // Pads the title to 36 columns so that the byline starts in the same place; the max keeps resize
  // from cutting a longer title. The finished row is still code page 437, and the caller converts
  // it.
  title.resize(std::max<std::size_t>(title.size(), 36), ' ');
  return std::string(Trimmed(PostLabel(issue, p) + "  " + title + ViewerByline(p) + std::string(Pseudonym(p))));
}

std::string SiteIndexPage(const SiteArchive& s) {
  std::string h = sp_Start("Archiv", 0, {{"Archiv", ""}});
  h += "<h1>Das Archiv des ZEK-Leserforums</h1>\n";
  std::size_t total = 0;
  // Counts only the issues on the site, not the whole archive.
  for (int k : s.taken) total += s.loaded[static_cast<std::size_t>(k)].table.size();
  h += "<p>" + std::to_string(s.taken.size()) + " Ausgaben, " + std::to_string(total) +
       " Beiträge. <a href=\"search.html\">Suche</a> in allen Texten.</p>\n";
  // By year: the first four characters of the name when they are digits.
  std::string year_open;
  // Does nothing while no section is open, so it can be called before the first year, at each
  // change of year and once after the loop, even when there are no issues.
  auto close = [&] {
    if (!year_open.empty()) h += "</tbody>\n</table>\n</section>\n";
  };
  for (int k : s.taken) {
    const ArchiveIssue& is = s.a->issues[static_cast<std::size_t>(k)];
    const LoadedIssue& l = s.loaded[static_cast<std::size_t>(k)];
    std::string year = is.name.substr(0, 4);
    // The length test must stay: all_of is true for an empty string, and an empty year would equal
    // the starting value of year_open, so rows would be written with no table open. A name such as
    // 1997-03 gives "1997".
    if (year.size() != 4 || !std::all_of(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; }))
      year = "Weitere";
    // A section covers a run of neighbouring issues with the same year, which relies on s.taken
    // being in issue order.
    if (year != year_open) {
      close();
      year_open = year;
      // The letter in front keeps the id from beginning with a digit: 1997 gives "j1997".
      const std::string id = "j" + SiteSlug(year);
      h += "<section aria-labelledby=\"" + id + "\">\n<h2 id=\"" + id + "\">" + HtmlGlyphs(year) + "</h2>\n";
      h += "<table class=\"issues\">\n<thead><tr><th scope=\"col\">Ausgabe</th><th scope=\"col\">Beiträge</th>"
           "<th scope=\"col\">erster</th><th scope=\"col\">letzter</th></tr></thead>\n<tbody>\n";
    }
    std::string first, last;
    // Finds the earliest and latest date by comparing strings, which needs dates whose text order
    // is their order in time. Undated posts are passed over; if no post has a date, both stay
    // empty and sp_Date shows dashes.
    for (const std::string& d : l.dates) {
      if (d.empty()) continue;
      if (first.empty() || d < first) first = d;
      if (last.empty() || d > last) last = d;
    }
    h += "<tr><td>" + sp_Link(sp_IssueLink(s, k, 0), HtmlGlyphs(is.label)) + "</td><td>" +
         std::to_string(l.table.size()) + "</td><td>" + sp_Date(first) + "</td><td>" + sp_Date(last) +
         "</td></tr>\n";
  }
  close();
  return h + sp_End(kListKeys);
}

std::string SiteIssuePage(const SiteArchive& s, int issue) {
  const LoadedIssue& l = s.loaded[static_cast<std::size_t>(issue)];
  const std::string title = sp_IssueTitle(s, issue);
  std::string h = sp_Start(title, 1, {{"Archiv", "../index.html"}, {title, ""}});
  h += "<h1>" + title + ": Der Inhalt</h1>\n";
  // The posts of each category number, as the table of contents counts them.
  std::map<uint16_t, int> counts;
  // A category not seen before starts at 0 in the map, so the first post makes it 1.
  for (const PostPlace& pl : l.table) ++counts[pl.h.category];
  // Collects the categories the catalogue loop writes, so that the rest can be listed after it.
  std::map<uint16_t, bool> named;
  // Looks the count up with find, so asking for an empty category adds nothing to counts; an added
  // entry could turn up among the others below. A category with no posts gets plain text and 0
  // instead of a link. The name must already be HTML.
  auto row = [&](uint16_t cat, const std::string& name) {
    const auto it = counts.find(cat);
    const int n = it == counts.end() ? 0 : it->second;
    const std::string text = std::to_string(cat) + (name.empty() ? "" : " " + name);
    return "<tr><td>" + (n > 0 ? sp_Link(std::to_string(cat) + ".html", text) : text) + "</td><td>" +
           std::to_string(n) + "</td></tr>\n";
  };
  for (int m = 1; m <= kMainCategories; ++m) {
    const CategorySpan span = CategoryRange(m);
    const std::string id = "h" + std::to_string(m);
    h += "<section aria-labelledby=\"" + id + "\">\n<h2 id=\"" + id + "\">" +
         HtmlGlyphs(sp_Trim(MainCategoryName(MainCategoryUpperHundred(m)))) + "</h2>\n";
    h += "<table class=\"toc\">\n<thead><tr><th scope=\"col\">Unterrubrik</th><th scope=\"col\">Anzahl Beiträge</th>"
         "</tr></thead>\n<tbody>\n";
    // The second bound keeps k inside the catalogue should a range reach past its end. Categories
    // without posts are listed too, as in a printed table of contents.
    for (int k = span.first; k <= span.last && k < kCatalogueEntries; ++k) {
      const uint16_t cat = CategoryAt(k);
      named[cat] = true;
      h += row(cat, HtmlGlyphs(sp_Trim(CategoryName(cat))));
    }
    h += "</tbody>\n</table>\n</section>\n";
  }
  // Numbers the catalogue does not name still have their posts on the site.
  std::string others;
  // What is left has posts but no place in the catalogue. The map yields these in ascending order,
  // and the section is left out when there are none.
  for (const auto& [cat, n] : counts)
    if (!named.contains(cat)) others += row(cat, "");
  if (!others.empty())
    h += "<section aria-labelledby=\"weitere\">\n<h2 id=\"weitere\">Weitere Rubriken</h2>\n<table class=\"toc\">\n"
         "<thead><tr><th scope=\"col\">Rubrik</th><th scope=\"col\">Anzahl Beiträge</th></tr></thead>\n<tbody>\n" +
         others + "</tbody>\n</table>\n</section>\n";
  h += "<p class=\"uplink\">" + sp_Link("../index.html", "Alle Ausgaben", "h") + "</p>\n";
  return h + sp_End(kListKeys);
}

std::string SiteCategoryPage(const SiteArchive& s, int issue, uint16_t category, const std::vector<uint16_t>& posts) {
  const std::string it = sp_IssueTitle(s, issue);
  const std::string ct = sp_CategoryTitle(category);
  std::string h = sp_Start(ct + ", " + it, 1, {{"Archiv", "../index.html"}, {it, "index.html"}, {ct, ""}});
  // The hundreds of the category number select its main category: 1000 gives 10. If that has no
  // name, the line under the heading is dropped.
  const std::string main = HtmlGlyphs(sp_Trim(MainCategoryName(static_cast<uint8_t>(category / 100))));
  h += "<h1>" + ct + "</h1>\n";
  if (!main.empty()) h += "<p>" + main + ", " + it + "</p>\n";
  std::vector<SitePost> list;
  // The posts come as bare indices into this issue's table; pairing them with the issue makes them
  // usable by the shared table.
  for (uint16_t i : posts) list.push_back({issue, i});
  h += sp_PostTable(s, list, 1, true, std::to_string(posts.size()) + (posts.size() == 1 ? " Beitrag" : " Beiträge"));
  h += "<p class=\"uplink\">" + sp_Link("index.html", "Der Inhalt der " + it, "h") + "</p>\n";
  return h + sp_End(kListKeys);
}

std::string SitePostPage(const SiteArchive& s, SitePost p, const std::vector<std::string>& lines,
                         const SitePostLinks& links) {
  const PostHeader& ph = s.Header(p);
  // The name, not the label, goes to SiteShowHeader below, so the row reads as the viewer writes
  // it; the visible titles and paths use the label.
  const std::string& issue = s.IssueName(p);
  const std::string label = sp_Label(s, p);
  const std::string it = sp_IssueTitle(s, p.issue);
  // The category page lies in the same folder as the post, so this link needs no "../".
  const std::string cat = std::to_string(ph.category) + ".html";
  std::string head_links;
  // These head links repeat the neighbours shown at the foot of the page. links.prev and
  // links.next mean something only when their flag is set; by default their issue is -1, which
  // must not be looked up.
  if (links.has_prev) head_links += "<link rel=\"prev\" href=\"../" + SitePostPath(s, links.prev) + "\">\n";
  if (links.has_next) head_links += "<link rel=\"next\" href=\"../" + SitePostPath(s, links.next) + "\">\n";
  std::string h = sp_Start(label + " " + sp_Topic(ph), 1,
                           {{"Archiv", "../index.html"},
                            {it, "index.html"},
                            {sp_CategoryTitle(ph.category), cat},
                            {std::to_string(ph.category) + "-" + ZeroPadded(ph.post_number), ""}},
                           head_links);
  h += "<article class=\"post\">\n<h1>" + sp_Topic(ph) + "</h1>\n<dl class=\"meta\">";
  h += "<dt>Beitrag</dt><dd>" + label + "</dd>";
  h += "<dt>Typ</dt><dd>" + sp_TypeWord(ph) + "</dd>";
  h += "<dt>von</dt><dd>" + sp_Link("../" + SitePersonPath(SitePersonKey(ph)), sp_Pseudonym(ph), "b") + "</dd>";
  h += "<dt>Datum</dt><dd>" + sp_Date(s.Date(p)) + "</dd>";
  // Only an answer refers to another post. When that post is not on the site, its label is still
  // shown, as plain text with a remark, and the "<" key then has no link to follow.
  if (ph.post_type == 'A') {
    const std::string ref = HtmlGlyphs(ArchiveReferenceLabel(ph));
    h += "<dt>Antwort auf</dt><dd>" +
         (links.has_ref ? sp_Link("../" + SitePostPath(s, links.ref), ref, "<")
                        : ref + " (nicht im Archiv)") +
         "</dd>";
  }
  h += "</dl>\n";
  // The viewer's header row stands on a line of its own before the text, inside the same block, so
  // the two read as one screen.
  h += "<pre class=\"screen\"><span class=\"vh\">" + HtmlGlyphs(SiteShowHeader(issue, ph)) + "</span>\n" +
       sp_Lines(lines) + "</pre>\n</article>\n";
  h += "<nav class=\"chain\" aria-label=\"Beiträge\">\n<ul>";
  // A missing neighbour is replaced by a text instead of being left out, so the list keeps its
  // shape from post to post.
  h += "<li>" +
       (links.has_prev ? sp_Link("../" + SitePostPath(s, links.prev), "\xE2\x86\x90 voriger Beitrag", "v", "prev")
                       : std::string("<span>kein voriger Beitrag</span>")) +
       "</li>";
  h += "<li>" +
       (links.has_next ? sp_Link("../" + SitePostPath(s, links.next), "nächster Beitrag \xE2\x86\x92", "n", "next")
                       : std::string("<span>kein nächster Beitrag</span>")) +
       "</li>";
  // Written without a test, so links.root must be set for every post, including one that is a
  // thread of its own.
  h += "<li>" + sp_Link("../" + SiteThreadPath(s, links.root), "der ganze Thread", "t") + "</li>";
  h += "<li>" + sp_Link(cat, "die Rubrik", "h") + "</li>";
  h += "</ul>\n";
  if (links.answers.empty()) {
    h += "<p>Keine Antwort im Archiv.</p>\n";
  } else {
    h += "<h2>Antworten</h2>\n<ul class=\"answers\">";
    bool first = true;
    for (const SitePost& a : links.answers) {
      const PostHeader& ah = s.Header(a);
      // Only the first answer carries the ">" key, since the key can lead to just one link.
      h += "<li>" + sp_Link("../" + SitePostPath(s, a), sp_Label(s, a), first ? ">" : "") + " " + sp_Pseudonym(ah) +
           ": " + sp_Topic(ah) + "</li>";
      first = false;
    }
    h += "</ul>\n";
  }
  h += "</nav>\n";
  return h + sp_End(kPostKeys);
}

// lines runs parallel to tree: lines[k] is the text of tree[k], so it must have at least as many
// entries.
std::string SiteThreadPage(const SiteArchive& s, SitePost root, const std::string& missing,
                           const std::vector<std::pair<SitePost, int>>& tree,
                           const std::vector<std::vector<std::string>>& lines) {
  const PostHeader& rh = s.Header(root);
  const std::string title = "Thread " + sp_Label(s, root);
  std::string h = sp_Start(title, 1, {{"Archiv", "../index.html"}, {title, ""}});
  h += "<h1>" + sp_Topic(rh) + "</h1>\n<p>Thread ab " + sp_Label(s, root) + ", " + std::to_string(tree.size()) +
       (tree.size() == 1 ? " Beitrag" : " Beiträge") + " in Lesefolge.";
  // missing is code page 437 and is converted here; an empty string means there is nothing to
  // report.
  if (!missing.empty()) h += " Er antwortet auf " + HtmlGlyphs(missing) + ", das nicht im Archiv ist.";
  h += "</p>\n<ol class=\"thread\">\n";
  for (std::size_t k = 0; k < tree.size(); ++k) {
    const auto& [p, depth] = tree[k];
    const PostHeader& ph = s.Header(p);
    const std::string id = "b" + SiteSlug(ArchiveLabel(s.Issue(p), ph));  // an id begins with a letter
    // The class stops at d12 so that the stylesheet needs a limited number of levels, while the
    // text below keeps the true depth: a post at depth 15 has class d12 and reads "Ebene 15".
    h += "<li class=\"d" + std::to_string(std::min(depth, 12)) + "\" id=\"" + id + "\">\n<article>\n<h2>";
    h += "<span class=\"depth\">Ebene " + std::to_string(depth) + ":</span> " +
         sp_Link("../" + SitePostPath(s, p), sp_Label(s, p)) + " " + sp_Pseudonym(ph) + ": " + sp_Topic(ph) + "</h2>\n";
    h += "<pre class=\"screen\">" + sp_Lines(lines[k]) + "</pre>\n</article>\n</li>\n";
  }
  h += "</ol>\n";
  return h + sp_End(kListKeys);
}

std::string SitePersonPage(const SiteArchive& s, const std::string& key, const std::vector<SitePost>& posts) {
  // The key is folded for searching, so the name is taken as the first post writes it. The key
  // itself serves only when there are no posts.
  const std::string name = posts.empty() ? HtmlGlyphs(key) : sp_Pseudonym(s.Header(posts.front()));
  std::string h = sp_Start(name, 1, {{"Archiv", "../index.html"}, {name, ""}});
  h += "<h1>" + name + "</h1>\n";
  h += sp_PostTable(s, posts, 1, false,
                    std::to_string(posts.size()) + (posts.size() == 1 ? " Beitrag" : " Beiträge") + " im Archiv");
  return h + sp_End(kListKeys);
}

// This page holds just the form and an empty place for the results; the site's script does the
// searching.
std::string SiteSearchPage(const SiteArchive& s) {
  std::string h = sp_Start("Suche", 0, {{"Archiv", "index.html"}, {"Suche", ""}});
  h += "<h1>Suche</h1>\n<form id=\"search\" class=\"search\" action=\"search.html\">\n";
  h += "<p><label for=\"q\">Wörter</label> <input id=\"q\" name=\"q\" type=\"search\" autocomplete=\"off\"></p>\n";
  h += "<p><label for=\"von\">Ausgaben von</label> <select id=\"von\" name=\"von\">";
  // Builds the same list for both fields. The first issue is preselected in "von" and the last in
  // "bis", so an untouched form covers the whole site.
  auto options = [&](bool last) {
    std::string o;
    for (std::size_t i = 0; i < s.taken.size(); ++i) {
      const std::string name = HtmlGlyphs(s.a->issues[static_cast<std::size_t>(s.taken[i])].label);
      const bool sel = last ? i + 1 == s.taken.size() : i == 0;
      // The value is the position in s.taken, not the archive's issue index: if issues 2 and 5 are
      // on the site, their options carry 0 and 1.
      o += "<option value=\"" + std::to_string(i) + "\"" + (sel ? " selected" : "") + ">" + name + "</option>";
    }
    return o;
  };
  h += options(false) + "</select> <label for=\"bis\">bis</label> <select id=\"bis\" name=\"bis\">" + options(true) +
       "</select></p>\n";
  // The values are the type letters. No box is ticked at first.
  h += "<fieldset><legend>Typ</legend> <label><input type=\"checkbox\" name=\"typ\" value=\"I\"> Info</label> "
       "<label><input type=\"checkbox\" name=\"typ\" value=\"F\"> Frage</label> "
       "<label><input type=\"checkbox\" name=\"typ\" value=\"A\"> Antwort</label></fieldset>\n";
  h += "<p><label for=\"pseudo\">Pseudonym beginnt mit</label> <input id=\"pseudo\" name=\"pseudo\" type=\"text\"></p>\n";
  h += "<p><button type=\"submit\">Suchen</button></p>\n</form>\n";
  h += "<p class=\"hint\">Ganze Wörter in jeder Schreibung; <kbd>*</kbd> am Ende sucht den Wortanfang "
       "(<kbd>Hierogl*</kbd>). Mehrere Wörter: jedes muss vorkommen.</p>\n";
  h += "<noscript><p>Die Suche braucht JavaScript; alle anderen Seiten kommen ohne aus.</p></noscript>\n";
  // Empty until a search has run; as a polite live region it has screen readers announce the
  // results once they are filled in, without interrupting.
  h += "<section id=\"results\" aria-live=\"polite\" aria-label=\"Ergebnisse\"></section>\n";
  return h + sp_End(kListKeys);
}
