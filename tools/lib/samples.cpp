// The sample archive: three issues of invented posts, written through the
// issue writer. Everything comes from one fixed-seed generator of our own
// (not the standard distributions, whose results differ between libraries),
// so the committed files can be made again byte for byte. Reads the
// category catalogue; no other state.
#include "tools/lib/samples.h"

#include <algorithm>
#include <map>
#include <optional>

#include "browse/catalogue.h"
#include "platform/text/cp437.h"

namespace {

// A linear congruential generator: the same numbers on every host.
struct smp_Rng {
  // The whole state is this one number, so the output depends on the seed and on how many draws
  // came before. One draw added, removed or moved anywhere changes the posts made after it.
  uint32_t s;
  uint32_t Next() {
    // Unsigned arithmetic wraps at 2^32 by definition of the language, which serves as the
    // generator's modulus.
    s = s * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after very short cycles (the lowest one merely
    // alternates), and Below takes a remainder that would expose them. Dropping eight bits leaves
    // results from 0 to 16777215.
    return s >> 8;
  }
  // Gives 0 .. n-1. For n == 0 it returns 0 without drawing, so the state stays where it was.
  uint32_t Below(uint32_t n) { return n == 0 ? 0 : Next() % n; }
  // Uses up one draw whatever the outcome. With percent 15 the numbers 0 .. 14 count as a hit; 0
  // never hits and 100 is a certain hit.
  bool Chance(uint32_t percent) { return Below(100) < percent; }
  // The array's length comes from its type, so adding an entry to a table changes N and with it
  // what later picks return. The result refers into the array itself; smp_LayChains relies on that
  // to turn a picked person back into an index.
  template <typename T, size_t N>
  const T& Pick(const T (&a)[N]) {
    return a[Below(N)];
  }
};

// ---------------------------------------------------------------- people

struct smp_Person {
  // The strings are UTF-8 in the source. Country, postcode, telephone and fax are copied into a
  // post without conversion to code page 437, so these four must stay plain ASCII. An empty string
  // stands for a detail the person does not give.
  const char* pseudonym;
  const char* first_name;
  const char* name;
  const char* street;
  const char* country;
  const char* postcode;
  const char* town;
  const char* telephone;
  const char* remark;
  const char* fax;
};

// The position of a row matters: the chain constants and BuildSampleArchive address people by
// index. New rows belong at the end, and even there they change the archive, because the random
// picks then choose among more people.
constexpr smp_Person kPeople[] = {
    {"Der Grübler", "Jörg", "Müller", "Hauptstraße 12", "D", "80331", "München", "089/4711815", "nur abends", ""},
    {"Bärbel", "Bärbel", "Schön", "Am Bügel 3", "D", "60311", "Frankfurt", "069/223344", "", "069/223345"},
    {"Bit-Schubser", "Günter", "Krämer", "Lindenallee 7", "D", "50667", "Köln", "0221/998877", "Mailbox 24 h", ""},
    {"Pixelhexe", "Sabine", "Weiß", "Gartenweg 1a", "D", "20095", "Hamburg", "", "nur schriftlich", ""},
    {"Mr. Soundblaster", "Uwe", "Löffler", "Bahnhofstraße 99", "D", "04109", "Leipzig", "0341/121212", "", ""},
    {"DOS-Opa", "Herbert", "Jäger", "Kirchplatz 4", "D", "93047", "Regensburg", "0941/5566", "ab 18 Uhr", ""},
    {"Turbo-Tüftler", "Jürgen", "Förster", "Mühlenweg 23", "D", "30159", "Hannover", "0511/343434", "", "0511/343435"},
    {"Lötkolben", "Klaus", "Schäfer", "Ringstraße 8", "D", "70173", "Stuttgart", "0711/808080", "", ""},
    {"Amiga-Flüchtling", "Björn", "Höfer", "Seestraße 15", "D", "24103", "Kiel", "0431/7777", "", ""},
    {"Wiener Würfel", "Franz", "Hübner", "Praterstraße 2", "A", "1020", "Wien", "0222/314159", "", ""},
    {"Zürcher Zeilen", "Urs", "Bösch", "Limmatquai 40", "CH", "8001", "Zürich", "01/2612612", "", ""},
    {"Maushändler", "Thomas", "Brück", "Königsallee 60", "D", "40212", "Düsseldorf", "0211/606060", "Händler", "0211/606061"},
    {"Cheat-König", "Sven", "Dörfler", "Schulstraße 5", "D", "01067", "Dresden", "", "Schüler, 15 J.", ""},
    {"Netzkatze", "Anja", "Röder", "Hafenstraße 11", "D", "28195", "Bremen", "0421/505050", "", ""},
    {"Assemblerfreak", "Mathias", "Fröhlich", "Am Markt 1", "D", "99084", "Erfurt", "0361/444555", "", ""},
    {"Paragraphenreiter", "Dr. Ulrich", "Große", "Justizplatz 3", "D", "76133", "Karlsruhe", "0721/123123",
     "Rechtsanwalt", "0721/123124"},
    {"Basic-Bastler", "Rüdiger", "Kühn", "Feldweg 19", "D", "66111", "Saarbrücken", "0681/909090", "", ""},
    {"Schachmatt", "Dieter", "Wölfel", "Turmstraße 64", "D", "10551", "Berlin", "030/3953953", "", ""},
    {"Fensterputzer", "Monika", "Göbel", "Fensterstraße 2", "D", "90402", "Nürnberg", "0911/223322", "", ""},
    {"Virenjäger", "Stefan", "Nüßlein", "Postweg 17", "D", "97070", "Würzburg", "0931/171717", "", ""},
    {"Modemmöhre", "Heike", "Bär", "Wiesenstraße 6", "D", "34117", "Kassel", "0561/565656", "nur per Modem", ""},
    {"Plattenpapst", "Wolfgang", "Süß", "Domplatz 9", "D", "48143", "Münster", "0251/252525", "", ""},
    {"Treiberteufel", "Andreas", "Wüst", "Zollstraße 13", "D", "55116", "Mainz", "06131/6131", "", ""},
    {"Lösungsbuch", "Kerstin", "Mähler", "Burgweg 44", "D", "35037", "Marburg", "06421/2424", "", ""},
    {"Kaffeetasse", "Ralf", "Engländer", "Kaffeegasse 1", "D", "01662", "Meißen", "", "", ""},
    {"Sysop Süd", "Markus", "Dürr", "Bergstraße 77", "D", "79098", "Freiburg", "0761/383838", "Box: 0761/383839", ""},
};

// ---------------------------------------------------------------- topics

// Topics by main category (1 .. 13).
const std::vector<std::vector<const char*>>& smp_Topics() {
  // Built once, on the first call. The empty list at 0 lets a main category number serve directly
  // as the index. Each list from 1 on needs at least one topic, since Random draws an index below
  // the list's size and uses it unchecked.
  static const std::vector<std::vector<const char*>> topics = {
      {},
      {"Neues aus der Gerüchteküche", "Billiger Speicher im Versand", "Preise für Pentium-Rechner",
       "Ausbildung zum Informatikkaufmann", "Messebericht CeBIT", "Neue Grafikchips angekündigt",
       "Händler mit gutem Service", "Windows 95 endlich ausgeliefert"},
      {"Fanzine für Spielefreaks", "Welche Zeitschrift für Einsteiger?", "Handbuch zu MS-DOS 6.22",
       "Buchtip: Assembler für Könner", "Das große Buch zu QBasic"},
      {"Komplettsystem vom Discounter", "Motherboard mit Triton-Chipsatz", "Festplatte mit 1,2 GB",
       "Tintenstrahldrucker im Vergleich", "Handscanner für wenig Geld"},
      {"OS/2 Warp im Alltag", "Winword 6.0 und große Dokumente", "Datenbank für den Verein",
       "Tabellenkalkulation für die Steuer", "Grafikprogramm für Einsteiger", "Spiel des Monats",
       "Shareware-Perlen", "Demo mit 3D-Effekten", "Werbespiel einer Brauerei"},
      {"Speicher-Aufrüstung auf 16 MB", "Jumper auf dem Board", "ZIP-Laufwerk am Parallelport",
       "CD-ROM wird nicht erkannt", "Diskettenlaufwerk liest nicht mehr", "Soundkarte brummt",
       "Grafikkarte und Monitor flimmern", "Netzwerk mit zwei Rechnern", "Maus springt über den Schirm"},
      {"Speicherprobleme unter MS-DOS", "Windows 95 startet nicht", "Treiber für Windows NT",
       "Linux auf der zweiten Platte", "CONFIG.SYS optimieren", "AUTOEXEC.BAT für Spiele",
       "PC-DOS 7 oder MS-DOS 6.22?", "Novell-DOS und Netzwerke", "Brücke zum Atari"},
      {"PC in der Arztpraxis", "Tuning für den 486er", "Notebook auf Reisen", "Virus im Bootsektor",
       "Ärger mit der Hotline", "Was heißt eigentlich BIOS?", "Noch mehr Wissenswertes"},
      {"Compiler für Einsteiger", "Assembler-Routine für den Bildschirm", "QBasic und Dateien",
       "Turbo Pascal 7 und Units", "Zeiger in C", "Programmiertechnik: Rekursion", "Welche Sprache lernen?"},
      {"MIDI am PC", "Messen mit dem Gameport", "Schachprogramm gegen Großmeister"},
      {"Cheats für Doom", "Komplettlösung gesucht", "Paßwörter für Lemmings", "Tips zu Monkey Island"},
      {"Modem mit 28800 bps", "Terminalprogramm gesucht", "Zugang zum Internet", "Mailbox-Liste Süd",
       "Fido-Netz für Anfänger", "Hacker im Fernsehen"},
      {"User sucht User in Köln", "Tauschpartner für Shareware", "Brieffreundschaft gesucht",
       "Wir stellen uns vor", "Computerclub in Leipzig", "Treffen in Hamburg", "Börse in Dortmund"},
      {"Frage an die Redaktion", "Raubkopie oder Sicherheitskopie?", "Software-Fahnder unterwegs",
       "Vorsicht vor Betrügern", "Post verschlampt Pakete", "Forschung: Quantenrechner",
       "Was ich zum Kotzen finde", "Raubkopierer erwischt"},
  };
  return topics;
}

// ---------------------------------------------------------------- texts

constexpr const char* kGreetings[] = {
    "Hallo Leute,", "Liebe ZEK-Leser,", "Moin zusammen!", "Servus aus dem Süden!", "Grüß Gott allerseits,",
    "Hallo Forum,", "Liebe Redaktion, liebe Leser,", "Hi Freaks!",
};

// Closes both the filler texts and the hand-written ones; the author's pseudonym follows on the
// next line.
constexpr const char* kFarewells[] = {
    "Viele Grüße", "Tschüß und bis zum nächsten Heft", "Mit freundlichen Grüßen", "Bis bald", "Ciao",
    "Schöne Grüße aus dem Bastelkeller", "Danke im voraus",
};

// The stock for the filler paragraphs. Sentences are drawn independently of topic and of each
// other, so each has to make sense alone and in any order.
constexpr const char* kSentences[] = {
    "Seit ich meinen Rechner aufgerüstet habe, läuft nichts mehr so wie früher.",
    "Die Festplatte rattert bei jedem Zugriff, als ob sie gleich auseinanderfällt.",
    "Im Handbuch steht darüber natürlich kein einziges Wort.",
    "Mein Händler meinte nur, das sei völlig normal.",
    "Nach dem dritten Neustart habe ich die Geduld verloren.",
    "Vielleicht hat jemand von Euch schon ähnliche Erfahrungen gemacht.",
    "Der Speicher reicht hinten und vorne nicht, obwohl acht Megabyte eingebaut sind.",
    "Unter Windows klappt alles, nur unter DOS streikt die Karte.",
    "Die Treiber von der beiliegenden Diskette sind leider völlig veraltet.",
    "Ich habe alle Jumper nach Anleitung gesetzt und trotzdem tut sich nichts.",
    "Das Programm stürzt immer genau dann ab, wenn ich speichern will.",
    "Für die Zukunft wünsche ich mir mehr Tests von preiswerten Geräten.",
    "Bei mir läuft der alte 386er übrigens noch heute ohne jede Macke.",
    "Wer billig kauft, kauft eben zweimal, das habe ich jetzt gelernt.",
    "Mit ein paar Zeilen in der CONFIG.SYS ließ sich das Problem lösen.",
    "Die Lösung war ganz einfach: Kabel umdrehen und neu starten.",
    "Über die Hotline erreicht man grundsätzlich niemanden.",
    "Auf der Heftdiskette findet Ihr ein kleines Hilfsprogramm dazu.",
    "Ein Freund hat mir geraten, es mit einem anderen Interrupt zu versuchen.",
    "Die Anzeige flimmert, sobald der Drucker eingeschaltet wird.",
    "Zum Glück hatte ich vorher eine Sicherungskopie gemacht.",
    "Im nächsten Heft berichte ich gern, wie es weitergegangen ist.",
    "Das Gerät kostet im Versand fast hundert Mark weniger als im Laden.",
    "Größere Platten lassen sich mit dem alten BIOS leider nicht ansprechen.",
    "Ohne Maustreiber bleibt der Zeiger einfach in der Ecke stehen.",
    "Nach dem Update war die Tastaturbelegung plötzlich amerikanisch.",
    "Die Umlaute werden auf dem Drucker als seltsame Zeichen ausgegeben.",
    "Ein Virenscanner hat auf der Diskette tatsächlich etwas gefunden.",
    "Mein Sohn spielt seitdem nur noch und macht keine Hausaufgaben mehr.",
    "Über das Modem kommen nur noch Hieroglyphen an.",
    "Die Mailbox ist abends ständig besetzt, morgens klappt es besser.",
    "Wer ein Handbuch dazu übrig hat, möge sich bitte bei mir melden.",
    "Für Tips bin ich jederzeit dankbar, auch per Brief.",
    "Das Spiel ist schwer, aber mit etwas Übung schafft man den dritten Level.",
    "Der Compiler meldet einen Fehler in einer Zeile, die gar nicht existiert.",
    "Im Großen und Ganzen bin ich mit dem Kauf aber zufrieden.",
    "Ärgerlich ist nur, daß der Lüfter so laut ist.",
    "Möglicherweise liegt es auch an der Stromversorgung.",
};

// One of these ends the last paragraph of a filler post of type 'F', so that it reads as a
// question.
constexpr const char* kQuestionSentences[] = {
    "Wer weiß Rat?", "Kann mir jemand helfen?", "Hat jemand eine Idee, woran das liegen könnte?",
    "Was mache ich falsch?", "Gibt es dafür einen Trick?", "Lohnt sich die Anschaffung überhaupt?",
};

// One of these begins the first paragraph of a filler post of type 'A'.
constexpr const char* kAnswerOpeners[] = {
    "Zu Deiner Frage im letzten Heft:", "Das Problem kenne ich nur zu gut.", "Da kann ich helfen.",
    "Ich hatte genau dasselbe Problem.", "Versuch es einmal so:", "Die Antwort ist einfacher als gedacht.",
};

// Lines of at most width characters from the words of s (a word longer
// than width stands alone).
std::vector<std::string> smp_Wrap(const std::string& s, size_t width) {
  // Lengths are counted in bytes of UTF-8, where an umlaut takes two. A line with umlauts
  // therefore breaks a little earlier than its visible length suggests, and gets shorter still
  // once converted to code page 437.
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < s.size()) {
    // A word runs to the next space, or to the end of the text when no space is left.
    size_t j = s.find(' ', i);
    if (j == std::string::npos) j = s.size();
    const std::string word = s.substr(i, j - i);
    // The 1 is the space that would join the word to the line. At width 55, a line of 50 bytes
    // still takes a word of 4 (50 + 1 + 4 = 55), but a word of 5 starts a new line. The test for
    // an empty line lets an overlong word stand alone without an empty line before it.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    // Steps over the space. After the last word j is s.size(), so i passes the end and the loop
    // stops.
    i = j + 1;
  }
  // The last line is still being filled when the words run out. An empty text gives no lines at
  // all.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Joins n sentences with single spaces, at one draw each. The same sentence can come up twice, and
// n == 0 gives an empty string.
std::string smp_Sentences(smp_Rng& rng, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (!s.empty()) s += ' ';
    s += rng.Pick(kSentences);
  }
  return s;
}

// A post's text in UTF-8 with CR LF line ends. Most paragraphs are wrapped
// at a width of the author's taste; now and then one is a single long line,
// as some editors wrote them, so that the readers' line breaking shows.
std::string smp_Text(smp_Rng& rng, char type, const char* pseudonym) {
  // The width is drawn once per post, before anything else, so the wrapped paragraphs of one post
  // share the same margin.
  const size_t width = 55 + rng.Below(24);  // 55 .. 78
  std::vector<std::string> lines;
  lines.push_back(rng.Pick(kGreetings));
  lines.push_back("");
  // The inner draw decides the range of the outer one: about 15 posts in 100 get 1 to 8
  // paragraphs, the others 1 to 3. Chance has to finish before Below can run, so the order of the
  // two draws is fixed.
  const int paragraphs = 1 + static_cast<int>(rng.Below(rng.Chance(15) ? 8 : 3));
  for (int p = 0; p < paragraphs; ++p) {
    std::string para = smp_Sentences(rng, 1 + static_cast<int>(rng.Below(5)));
    // The opener goes in before wrapping and so takes part in the line breaks. In a post of one
    // paragraph this paragraph is both first and last, yet it gets only an opener or a question,
    // since the type is one or the other.
    if (p == 0 && type == 'A') para = std::string(rng.Pick(kAnswerOpeners)) + " " + para;
    if (p == paragraphs - 1 && type == 'F') para += std::string(" ") + rng.Pick(kQuestionSentences);
    // About 12 paragraphs in 100 skip smp_Wrap and stay one line. With five sentences such a line
    // can run to several hundred characters.
    if (rng.Chance(12)) {
      lines.push_back(para);
    } else {
      for (const std::string& l : smp_Wrap(para, width)) lines.push_back(l);
    }
    // The blank line parts a paragraph from the next one, and the last one from the farewell.
    lines.push_back("");
  }
  lines.push_back(rng.Pick(kFarewells));
  lines.push_back(pseudonym);
  std::string text;
  // The last line, the pseudonym, gets its CR LF too, so the text ends with a complete line.
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// A course in C in the forum's style: prose and program lines, about 320 lines.
std::string smp_CourseText() {
  // Uses no random numbers, so editing this text leaves the other posts as they are.
  std::string t = "C für Umsteiger - Teil 1: Vom Quelltext zum Programm\r\n\r\n";
  const char* prose[] = {
      "Viele Leser haben nach einem Einstieg in C gefragt. Hier ist er.",
      "Jedes C-Programm beginnt mit der Funktion main, die das Betriebssystem aufruft.",
      "Variablen müssen vor ihrer Benutzung vereinbart werden, sonst meckert der Compiler.",
      "Zeiger sind nichts anderes als Adressen im Speicher - aber Vorsicht beim Rechnen damit!",
      "Unter DOS ist der Speicher in Segmente zu 64 KB geteilt; das Speichermodell entscheidet, wie weit ein Zeiger reicht.",
  };
  for (int lesson = 1; lesson <= 20; ++lesson) {
    // The five openings take turns: lesson 1 uses prose[1], lesson 5 uses prose[0], and over 20
    // lessons each appears four times.
    t += "Lektion " + std::to_string(lesson) + ": " + prose[lesson % 5] + "\r\n\r\n";
    t += "   #include <stdio.h>\r\n\r\n";
    t += "   int main(void)\r\n   {\r\n";
    // Each pass adds one printf line to the sample program. The doubled backslash puts a backslash
    // and an n into the text instead of a line feed. A lesson comes to 15 lines, so 20 lessons
    // make 300, with five more around them.
    for (int i = 0; i < 6; ++i)
      t += "       printf(\"Lektion %d, Zeile %d: Größe = %d\\n\", " + std::to_string(lesson) + ", " +
           std::to_string(i) + ", sizeof(int) * " + std::to_string(i + 1) + ");\r\n";
    t += "       return 0;\r\n   }\r\n\r\n";
  }
  t += "Im nächsten Teil: Dateien lesen und schreiben.\r\n\r\nAssemblerfreak\r\n";
  return t;
}

// A command reference of about 2600 lines.
std::string smp_ReferenceText() {
  const char* commands[] = {"ATTRIB", "CD", "CHKDSK", "COPY", "DEL", "DELTREE", "DIR", "DISKCOPY", "EDIT",
                            "FDISK", "FORMAT", "LABEL", "MD", "MEM", "MEMMAKER", "MORE", "MOVE", "PATH",
                            "PROMPT", "RD", "REN", "SCANDISK", "SET", "SORT", "SYS", "TREE", "TYPE", "VER",
                            "VOL", "XCOPY"};
  std::string t = "Die große MS-DOS-Befehlsübersicht, zusammengestellt für alle Neulinge im Forum\r\n\r\n";
  // Counts on across the rounds: with 30 commands, entry 31 is ATTRIB again, marked as
  // continuation 1. Nine rounds give 270 entries.
  int n = 0;
  for (int round = 0; round < 9; ++round) {
    for (const char* c : commands) {
      ++n;
      // The first round shows the bare command name; later rounds add their number, so that
      // repeated commands can be told apart.
      t += std::to_string(n) + ". " + c + (round == 0 ? "" : " (Fortsetzung " + std::to_string(round) + ")") + "\r\n";
      t += "   Aufruf: " + std::string(c) + " [Laufwerk:][Pfad][Dateiname] [/Schalter]\r\n";
      t += "   Zweck: erledigt eine der täglichen Arbeiten an Dateien und Verzeichnissen.\r\n";
      t += "   Hinweis: Bei Fehlern hilft der Schalter /? mit einer kurzen Übersicht.\r\n";
      t += "   Beispiel: " + std::string(c) + " C:\\DOS\\*.* /P\r\n";
      // Every seventh entry carries a remark that is a single line far longer than its neighbours.
      // There are 38 of them; with nine lines for each of the 270 entries and five around them,
      // the text has 2473 lines.
      if (n % 7 == 0)
        t += "   Anmerkung: Dieser Befehl verhält sich unter den verschiedenen DOS-Versionen leider nicht ganz gleich, "
             "wer also noch mit einer älteren Version arbeitet, sollte vorher die Hilfe befragen.\r\n";
      t += "   Ähnliche Befehle: siehe die folgenden Einträge.\r\n";
      t += "   Größe im Speicher: keine, der Befehl ist intern oder wird von der Platte geladen.\r\n";
      t += "   Übung: Probieren Sie den Befehl an einer Diskette aus, nie an der Festplatte!\r\n";
      t += "\r\n";
    }
  }
  t += "Ende der Übersicht.\r\n\r\nDOS-Opa\r\n";
  return t;
}

// A walkthrough of about 4100 lines: longer than any viewer holds.
std::string smp_WalkthroughText() {
  const char* rooms[] = {"Burghof", "Rittersaal", "Küche", "Verlies", "Turmzimmer", "Bibliothek", "Kapelle",
                         "Schatzkammer", "Brunnenschacht", "Wehrgang"};
  const char* actions[] = {"Nimm den Schlüssel", "Öffne die Truhe", "Sprich mit dem Wächter",
                           "Benutze die Fackel mit dem Vorhang", "Gehe nach Norden", "Ziehe am Hebel",
                           "Gib dem Hund den Knochen", "Lies das Pergament", "Drücke den dritten Stein",
                           "Klettere die Leiter hinauf"};
  std::string t = "Komplettlösung: Das Geheimnis der Burg Falkenstein\r\n\r\n";
  // Room and action both follow from the step number alone, so the pairs repeat after ten steps.
  // Step 1 gives rooms[1] and actions[7], the Rittersaal and reading the parchment. As 7 and 10
  // share no factor, all ten actions come up. The 4090 steps and five other lines make 4095.
  for (int step = 1; step <= 4090; ++step) {
    t += "Schritt " + std::to_string(step) + " (" + rooms[step % 10] + "): " + actions[(step * 7) % 10] + ".\r\n";
  }
  t += "\r\nGeschafft! Viel Spaß beim Nachspielen wünscht\r\nLösungsbuch\r\n";
  return t;
}

// ---------------------------------------------------------------- posts

struct smp_Known {  // a post of an issue made so far
  // Counts issues within one archive and holds no year; Refer supplies that separately.
  int issue;        // 1, 2, 3
  uint16_t category, number;
  char type;
  // May already start with "Re: ", which Random checks before it puts one in front.
  std::string topic;  // UTF-8
};

// Carries the generator and the list of posts from one issue to the next. The issues have to be
// made in ascending order with the same maker, because answers look back into the list. Its type
// is an aggregate, filled by position: seed first, then the empty list.
struct smp_Maker {
  smp_Rng rng;
  // Grows with each call of Post, which may move the elements. Pointers and references into it
  // hold only until the next Post.
  std::vector<smp_Known> known;

  // Builds a post from UTF-8 parts and records it as one that later posts can answer. The
  // reference fields keep their defaults; an answer needs a call of Refer, or its fields set by
  // hand, afterwards.
  SamplePost Post(int issue, char type, uint16_t category, uint16_t number, const std::string& topic,
                  const smp_Person& who, const std::string& text) {
    SamplePost p;
    p.type = type;
    p.category = category;
    p.number = number;
    p.pseudonym = Cp437FromUtf8(who.pseudonym);
    p.topic = Cp437FromUtf8(topic);
    p.first_name = Cp437FromUtf8(who.first_name);
    p.name = Cp437FromUtf8(who.name);
    p.street = Cp437FromUtf8(who.street);
    // Copied unconverted, as are postcode, telephone and fax.
    p.country = who.country;
    p.postcode = who.postcode;
    p.town = Cp437FromUtf8(who.town);
    p.telephone = who.telephone;
    p.remark = Cp437FromUtf8(who.remark);
    p.fax = who.fax;
    p.text = Cp437FromUtf8(text);
    // The topic is kept in UTF-8 here, since Random builds an answer's topic from it and hands
    // that to Post, which converts it. Taking it from the finished post would convert it twice.
    known.push_back({issue, category, number, type, topic});
    return p;
  }

  // Points a post at an earlier one. The year has two digits; the default fits posts of the sample
  // archive's own issues, which are all of 1997. Only numbers are copied, so the reference from
  // Find may lapse afterwards.
  static void Refer(SamplePost* p, const smp_Known& to, int year = 97) {
    p->ref_issue = static_cast<uint8_t>(to.issue);
    p->ref_year = static_cast<uint8_t>(year);
    p->ref_category = to.category;
    p->ref_number = to.number;
  }

  // A post of the issue's filler: type, answered post and text by chance.
  SamplePost Random(int issue, uint16_t category, uint16_t number) {
    // The order of the draws is part of the result: author, type, topic, answered post, text.
    // Swapping two of them gives a different archive.
    const smp_Person& who = rng.Pick(kPeople);
    // These pointers into known stay valid only because nothing is added before Post is called at
    // the end.
    std::vector<const smp_Known*> earlier;  // questions and answers that can be answered
    // Filler answers stay within their category and go back one issue at most. Answers may be
    // answered themselves, which lets longer threads grow by chance; infos are left out. The whole
    // list is searched for each post, so the work grows with the square of an issue's size.
    for (const smp_Known& k : known)
      if (k.category == category && k.type != 'I' && k.issue >= issue - 1) earlier.push_back(&k);
    char type = 'I';
    const uint32_t roll = rng.Below(100);
    // With something to answer, 30 in 100 become answers, 30 questions and 40 infos. With nothing
    // to answer, the rolls below 30 fall through to the second test, so 60 in 100 become
    // questions.
    if (!earlier.empty() && roll < 30) type = 'A';
    else if (roll < 60) type = 'F';
    const std::vector<const char*>& topics = smp_Topics()[smp_MainOf(category)];
    // Drawn for answers as well, although the topic is replaced just below; moving it into a
    // branch would shift the draws that follow.
    std::string topic = topics[rng.Below(static_cast<uint32_t>(topics.size()))];
    // A copy of the answered post: Post() adds to `known`, which may move it.
    std::optional<smp_Known> to;
    if (type == 'A') {
      // Copies the chosen post while the pointer is still good, as Post may move the list before
      // Refer needs the numbers.
      to = *earlier[rng.Below(static_cast<uint32_t>(earlier.size()))];
      // The search starts and ends at position 0, so it only asks whether the topic begins with
      // "Re: ". An answer to "Re: MIDI am PC" keeps that topic instead of getting a second prefix.
      topic = to->topic.rfind("Re: ", 0) == 0 ? to->topic : "Re: " + to->topic;
    }
    SamplePost p = Post(issue, type, category, number, topic, who, smp_Text(rng, type, who.pseudonym));
    if (to) Refer(&p, *to);
    return p;
  }

  // Finds the main category whose span of catalogue positions holds this category. Both ends of a
  // span belong to it. A category in no span counts as main category 1, so the topic lookup has a
  // usable index.
  static int smp_MainOf(uint16_t category) {
    const int k = CategoryIndex(category);
    for (int m = 1; m <= kMainCategories; ++m)
      if (k >= CategoryRange(m).first && k <= CategoryRange(m).last) return m;
    return 1;
  }

  // Searches by issue, category and number. A miss gives the first post ever made, without any
  // sign of it, so callers must name a post that Post has already recorded, and the list must not
  // be empty.
  const smp_Known& Find(int issue, uint16_t category, uint16_t number) const {
    for (const smp_Known& k : known)
      if (k.issue == issue && k.category == category && k.number == number) return k;
    return known.front();
  }
};

// How many posts each category gets: one in a category of every main
// category first, then by weight, the forum's busy corners weighing more.
std::map<uint16_t, uint16_t> smp_Counts(smp_Rng& rng, uint32_t total) {
  std::map<uint16_t, uint16_t> counts;
  const uint16_t busy[] = {1000, 1020, 1320, 1350, 1400, 2030, 2110, 2120, 2200, 2203, 2230,
                           3110, 3150, 3300, 3310, 3440, 3500, 9000, 9060};
  // Holds a category once per unit of weight, so an even draw from the pool becomes a weighted
  // one: a busy category is twelve times as likely as another.
  std::vector<uint16_t> pool;
  // Entry 0 of the catalogue gets no posts; BuildBigIssue leaves it out of its limit in the same
  // way.
  for (int k = 1; k < kCatalogueEntries; ++k) {
    const uint16_t c = CategoryAt(k);
    const bool is_busy = std::find(std::begin(busy), std::end(busy), c) != std::end(busy);
    for (int w = 0; w < (is_busy ? 12 : 1); ++w) pool.push_back(c);
  }
  uint32_t given = 0;
  // Stops early when total is smaller than the number of main categories. With total 260 and 13
  // main categories, 13 posts are placed here and 247 by weight.
  for (int m = 1; m <= kMainCategories && given < total; ++m, ++given) {
    const CategorySpan r = CategoryRange(m);
    // Both ends of the span count, hence the + 1: a span from 4 to 6 draws 0, 1 or 2.
    ++counts[CategoryAt(r.first + static_cast<int>(rng.Below(static_cast<uint32_t>(r.last - r.first + 1))))];
  }
  while (given < total) {
    const uint16_t c = pool[rng.Below(static_cast<uint32_t>(pool.size()))];
    // A full category is drawn again without counting. The loop ends only if total fits into 999
    // posts for each category of the pool, which is why BuildBigIssue limits its count first.
    if (counts[c] >= 999) continue;
    ++counts[c];
    ++given;
  }
  return counts;
}

// The issue's posts in category-and-number order. Scripted posts (the
// chains the archive is meant to show) take the first numbers of their
// category; the rest is filler.
std::vector<SamplePost> smp_Issue(smp_Maker& mk, int issue, uint32_t total,
                                  const std::multimap<uint16_t, SamplePost>& scripted,
                                  std::map<uint16_t, uint16_t> minimum = {}) {
  // The scripted posts have gone through Post by now, so the filler made below can answer them.
  std::map<uint16_t, uint16_t> counts = smp_Counts(mk.rng, total);
  // Raises the minimum to the highest scripted number, so that a category drawn too few times, or
  // not at all, still has room for its scripted posts.
  for (const auto& [c, p] : scripted) minimum[c] = std::max(minimum[c], p.number);
  // Only ever raises a count: with a minimum of 50, a category drawn 20 times gets 50 and one
  // drawn 60 times keeps 60. The issue can thus hold more posts than total.
  for (const auto& [c, n] : minimum) counts[c] = std::max(counts[c], n);
  std::vector<SamplePost> posts;
  // The map runs through the categories in ascending order, which gives the sorted result that
  // smp_LayChains searches.
  for (const auto& [category, count] : counts) {
    uint16_t number = 0;
    // Posts under the same key come out in the order they were put in. They must be put in by
    // ascending number and start at 1 without gaps, as the filler only continues after the highest
    // scripted number.
    auto [from, to] = scripted.equal_range(category);
    for (auto it = from; it != to; ++it) {
      posts.push_back(it->second);
      number = std::max(number, it->second.number);
    }
    while (number < count) posts.push_back(mk.Random(issue, category, ++number));
  }
  return posts;
}

// The farewell is drawn before the greeting, each in a statement of its
// own: two draws in one expression would leave their order to the compiler.
std::string smp_Question(smp_Rng& rng, const char* pseudonym, const char* body) {
  // Serves answers as well as questions. The body goes in as it stands, without wrapping, so it
  // has to bring its own CR LF where a line should end.
  const std::string farewell = rng.Pick(kFarewells);
  const std::string greeting = rng.Pick(kGreetings);
  return greeting + "\r\n\r\n" + body + "\r\n\r\n" + farewell + "\r\n" + pseudonym + "\r\n";
}

// ---------------------------------------------------------------- chains

// The question/answer chains the chain walks are shown with, laid over an
// issue once its filler is made. They take their texts from a generator of
// their own and are not offered to the filler of later issues as posts to
// answer, so the filler of every issue stays what it was without them.
struct smp_ChainPost {
  // The chain tables fill these fields by position. The reference comes last, as year, issue,
  // category and number: 97, 1, 1000, 14 means 1997-01-1000-014.
  char type;
  uint16_t category, number;
  int person;  // index into kPeople
  const char* topic;
  const char* body;
  uint8_t ref_year = 0, ref_issue = 0;  // all four 0: the reference fields stay blank
  uint16_t ref_category = 0, ref_number = 0;
};

// Sets the same fields as smp_Maker::Post but records nothing in known. A field added to one of
// the two has to be added to the other. The draws come from the caller's generator, two for each
// post.
SamplePost smp_MakeChainPost(smp_Rng& rng, const smp_ChainPost& c) {
  const smp_Person& who = kPeople[c.person];
  SamplePost p;
  p.type = c.type;
  p.category = c.category;
  p.number = c.number;
  p.pseudonym = Cp437FromUtf8(who.pseudonym);
  p.topic = Cp437FromUtf8(c.topic);
  p.first_name = Cp437FromUtf8(who.first_name);
  p.name = Cp437FromUtf8(who.name);
  p.street = Cp437FromUtf8(who.street);
  p.country = who.country;
  p.postcode = who.postcode;
  p.town = Cp437FromUtf8(who.town);
  p.telephone = who.telephone;
  p.remark = Cp437FromUtf8(who.remark);
  p.fax = who.fax;
  p.text = Cp437FromUtf8(smp_Question(rng, who.pseudonym, c.body));
  p.ref_year = c.ref_year;
  p.ref_issue = c.ref_issue;
  p.ref_category = c.ref_category;
  p.ref_number = c.ref_number;
  return p;
}

// Puts each chain post in the place of the post with its category and
// number, or adds it in order; numbers it skips get infos of their own.
void smp_LayChains(std::vector<SamplePost>& posts, smp_Rng& rng, const std::vector<smp_ChainPost>& chain) {
  // Finds the first post not before the given category and number. The binary search needs posts
  // sorted by both; inserting at the place it returns keeps them so.
  auto at = [&posts](uint16_t category, uint16_t number) {
    return std::lower_bound(posts.begin(), posts.end(), std::make_pair(category, number),
                            [](const SamplePost& p, std::pair<uint16_t, uint16_t> key) {
                              return std::make_pair(p.category, p.number) < key;
                            });
  };
  for (const smp_ChainPost& c : chain) {
    // Fills the gap below a chain post. If category 1000 ended at 009, laying post 014 would first
    // add infos 010 to 013; numbers already taken are skipped.
    for (uint16_t n = 1; n < c.number; ++n) {
      auto it = at(c.category, n);
      if (it != posts.end() && it->category == c.category && it->number == n) continue;
      const smp_Person& who = rng.Pick(kPeople);
      // The infos take their topics from main category 1, whatever category the chain post is in.
      const std::vector<const char*>& topics = smp_Topics()[1];
      // The person is picked as a reference into kPeople, so subtracting the start of the table
      // gives the index that smp_ChainPost wants.
      smp_ChainPost info{'I', c.category, n, static_cast<int>(&who - kPeople),
                         topics[rng.Below(static_cast<uint32_t>(topics.size()))],
                         "Nur eine kurze Meldung für das Forum, ohne Frage und ohne Antwort."};
      // The new post is complete before the insertion, so the position is still valid when it is
      // used. The insertion itself may move the posts, and therefore each number is searched for
      // afresh.
      posts.insert(it, smp_MakeChainPost(rng, info));
    }
    // A filler post with this number is overwritten, so the count stays the same; otherwise the
    // post goes in at its sorted place.
    auto it = at(c.category, c.number);
    if (it != posts.end() && it->category == c.category && it->number == c.number)
      *it = smp_MakeChainPost(rng, c);
    else
      posts.insert(it, smp_MakeChainPost(rng, c));
  }
}

// Persons of the chains (indexes into kPeople).
constexpr int kBaerbel = 1, kPixelhexe = 3, kDosOpa = 5, kLoetkolben = 7, kNetzkatze = 13, kSchachmatt = 17,
              kMaushaendler = 11, kVirenjaeger = 19, kKaffeetasse = 24;

// Category 1000 of the three issues:
// - 1997-03-1000-015 answers 1997-02-1000-012, which answers the question
//   1997-01-1000-008: < goes back through two issues;
// - the question 1997-01-1000-014 is answered by 1997-02-1000-011 and
//   1997-03-1000-016: > shows one answer in each later issue;
// - 1997-02-1000-014 has blank reference fields (issue 2000-00), and
//   1997-03-1000-018 and -019 answer issues of 2089 and 1990: not loaded;
// - 1997-02-1000-015 answers a post 1997-01 does not have, and
//   1997-03-1000-017 answers 1997-02-1000-015: the walk ends there;
// - 1997-03-1000-020 and -021 answer each other, as a hand-made issue can.
const std::vector<smp_ChainPost>& smp_Chains(int issue) {
  // The answer to 1997-01-1000-020 leads nowhere only while January's category 1000 has fewer than
  // 20 posts. That count comes from the random draw, so after a change of seed, total or weights
  // it has to be checked again.
  static const std::vector<smp_ChainPost> chains[3] = {
      {
          {'F', 1000, 8, kSchachmatt, "Drucker druckt nur Hieroglyphen",
           "Seit dem Umzug druckt mein Nadeldrucker nur noch Hieroglyphen. Kabel und Treiber sind die alten."},
          {'F', 1000, 14, kPixelhexe, "Gerüchte um den neuen Grafikchip",
           "Stimmt es, daß der neue Grafikchip aus Kanada schon im Frühjahr auf billigen Karten zu haben ist?"},
      },
      {
          {'A', 1000, 11, kBaerbel, "Re: Gerüchte um den neuen Grafikchip",
           "Mein Händler sagt: nicht vor dem Sommer, und dann bestimmt nicht billig.", 97, 1, 1000, 14},
          {'A', 1000, 12, kLoetkolben, "Re: Drucker druckt nur Hieroglyphen",
           "Im neuen Haus ist das Druckerkabel bestimmt länger geworden. Mehr als drei Meter verträgt der "
           "Parallelport nicht.",
           97, 1, 1000, 8},
          {'A', 1000, 14, kMaushaendler, "Re: Preise",
           "Zu den Preisen aus dem letzten Heft: bei uns ist alles noch einmal billiger geworden."},
          {'A', 1000, 15, kVirenjaeger, "Re: Virenwarnung",
           "Die Warnung aus dem Januarheft war ein Scherz, der Virus existiert gar nicht.", 97, 1, 1000, 20},
      },
      {
          {'A', 1000, 15, kNetzkatze, "Re: Drucker druckt nur Hieroglyphen",
           "Das lange Kabel war es bei mir auch. Mit einem kurzen druckt er wieder ordentlich.", 97, 2, 1000, 12},
          {'A', 1000, 16, kDosOpa, "Re: Gerüchte um den neuen Grafikchip",
           "Auf der Messe wurden die ersten Karten schon gezeigt, für knapp 400 Mark.", 97, 1, 1000, 14},
          {'A', 1000, 17, kKaffeetasse, "Re: Virenwarnung",
           "Ein Scherz vielleicht, aber mein Virenscanner hat trotzdem etwas gefunden.", 97, 2, 1000, 15},
          {'A', 1000, 18, kBaerbel, "Re: Der erste Heimcomputer",
           "Zu dem Beitrag aus Heft 7/89: damals hatte ich noch einen C64.", 89, 7, 1000, 3},
          {'A', 1000, 19, kLoetkolben, "Re: Die ersten PCs",
           "Zu dem Beitrag aus Heft 11/90: meinen ersten 286er habe ich heute noch.", 90, 11, 1000, 5},
          {'A', 1000, 20, kSchachmatt, "Re: Henne oder Ei",
           "Ich beziehe mich auf den nächsten Beitrag.", 97, 3, 1000, 21},
          {'A', 1000, 21, kPixelhexe, "Re: Henne oder Ei",
           "Und ich auf den vorigen.", 97, 3, 1000, 20},
      },
  };
  // The issue must be 1, 2 or 3; nothing checks it here.
  return chains[issue - 1];
}

}  // namespace

// Each issue goes through the same steps: make the scripted posts, add the filler, lay the chains
// over it, write the files. The blocks depend on each other, since both generators and the list of
// known posts run on from one to the next. No issue can be made alone or in another order with the
// same result.
std::vector<std::pair<std::string, IssueFiles>> BuildSampleArchive() {
  smp_Maker mk{{19970115u}, {}};
  // A second generator for the chain texts. Taking them from mk.rng would shift the filler of the
  // later issues.
  smp_Rng chain_rng{19970301u};
  const smp_Person& opa = kPeople[5];
  const smp_Person& grubler = kPeople[0];
  const smp_Person& barbel = kPeople[1];
  const smp_Person& bits = kPeople[2];
  const smp_Person& freak = kPeople[14];
  const smp_Person& jurist = kPeople[15];
  const smp_Person& losung = kPeople[23];
  std::vector<std::pair<std::string, IssueFiles>> archive;

  // 1997-01: a question about memory that runs through all three issues, a
  // long course in C, and an answer to a post of an issue not in the archive.
  {
    // Keyed by category, and a category may hold several posts.
    std::multimap<uint16_t, SamplePost> s;
    s.emplace(2230, mk.Post(1, 'F', 2230, 1, "Speicherprobleme unter MS-DOS 6.22", barbel,
                            smp_Question(mk.rng, barbel.pseudonym,
                                         "Seit ich den CD-ROM-Treiber lade, bleiben für meine Spiele nur noch "
                                         "540 KB übrig, und \"Wing Commander\" verlangt 590 KB freien Speicher.\r\n"
                                         "MEMMAKER habe ich schon probiert, er hat aber nichts gebracht.\r\nWer weiß Rat?")));
    s.emplace(3150, mk.Post(1, 'I', 3150, 1, "C für Umsteiger, Teil 1", freak, smp_CourseText()));
    {
      // The answered post belongs to an issue this maker never made, so Find has nothing to offer
      // and the reference is written by hand below: 1996-12-2120-004.
      SamplePost late = mk.Post(1, 'A', 2120, 1, "Re: Grafikkarte mit 4 MB", bits,
                                smp_Question(mk.rng, bits.pseudonym,
                                             "Zu der Frage aus dem Dezemberheft: Die Karte läuft bei mir mit dem "
                                             "Treiber von der Herstellermailbox einwandfrei."));
      late.ref_issue = 12;
      late.ref_year = 96;
      late.ref_category = 2120;
      late.ref_number = 4;
      s.emplace(2120, late);
    }
    IssueWriteOptions o;
    o.month = 1;
    // Comes after the scripted posts, as its draws continue from theirs and its answers may refer
    // to them.
    std::vector<SamplePost> posts = smp_Issue(mk, 1, 260, s);
    // Comes after the filler, because it replaces posts in the finished, sorted list.
    smp_LayChains(posts, chain_rng, smp_Chains(1));
    archive.emplace_back("1997-01", BuildIssue(posts, o));
  }

  // 1997-02: the answer to the memory question, a thread in category 9000
  // within the issue, and a command reference of some 2600 lines.
  {
    std::multimap<uint16_t, SamplePost> s;
    SamplePost a = mk.Post(2, 'A', 2230, 1, "Re: Speicherprobleme unter MS-DOS 6.22", opa,
                           smp_Question(mk.rng, opa.pseudonym,
                                        "Lade den CD-ROM-Treiber mit DEVICEHIGH und MSCDEX mit LH, dann bleiben "
                                        "über 600 KB frei.\r\nIn die CONFIG.SYS gehören dazu die Zeilen\r\n\r\n"
                                        "   DEVICE=C:\\DOS\\HIMEM.SYS\r\n   DEVICE=C:\\DOS\\EMM386.EXE NOEMS\r\n"
                                        "   DOS=HIGH,UMB\r\n\r\nund sonst nichts Besonderes."));
    // January's question is still in known, since the maker is shared by the three blocks.
    smp_Maker::Refer(&a, mk.Find(1, 2230, 1));
    s.emplace(2230, a);
    s.emplace(2230, mk.Post(2, 'I', 2230, 2, "Die große MS-DOS-Befehlsübersicht", opa, smp_ReferenceText()));

    SamplePost q = mk.Post(2, 'F', 9000, 1, "Frage an die Redaktion: Heftdiskette", grubler,
                           smp_Question(mk.rng, grubler.pseudonym,
                                        "Warum liegt dem Heft neuerdings keine Diskette mehr bei? Die Programme "
                                        "abzutippen macht wirklich keinen Spaß mehr."));
    s.emplace(9000, q);
    SamplePost a1 = mk.Post(2, 'A', 9000, 2, "Re: Frage an die Redaktion: Heftdiskette", jurist,
                            smp_Question(mk.rng, jurist.pseudonym,
                                         "Die Diskette kostet den Verlag Geld, und die Post verlangt für schwerere "
                                         "Hefte mehr Porto. So einfach ist das."));
    // The question must have gone through Post before this line. Otherwise Find would return the
    // first post of the archive, and the answer would point there.
    smp_Maker::Refer(&a1, mk.Find(2, 9000, 1));
    s.emplace(9000, a1);
    SamplePost a2 = mk.Post(2, 'A', 9000, 3, "Re: Frage an die Redaktion: Heftdiskette", grubler,
                            smp_Question(mk.rng, grubler.pseudonym,
                                         "Dann zahle ich eben eine Mark mehr - Hauptsache, die Diskette kommt wieder!"));
    // Answers the answer 002 instead of the question, which makes the thread two levels deep.
    smp_Maker::Refer(&a2, mk.Find(2, 9000, 2));
    s.emplace(9000, a2);
    SamplePost a3 = mk.Post(2, 'A', 9000, 4, "Re: Heftdiskette", bits,
                            smp_Question(mk.rng, bits.pseudonym,
                                         "Die Programme gibt es doch auch in der Mailbox des Verlags zum Abholen."));
    // Goes back to the question, so 001 has two direct answers, 002 and 004, and the thread
    // branches.
    smp_Maker::Refer(&a3, mk.Find(2, 9000, 1));
    s.emplace(9000, a3);
    IssueWriteOptions o;
    o.month = 2;
    std::vector<SamplePost> posts = smp_Issue(mk, 2, 300, s);
    smp_LayChains(posts, chain_rng, smp_Chains(2));
    archive.emplace_back("1997-02", BuildIssue(posts, o));
  }

  // 1997-03: the memory thread goes on, the busy game-tips corner holds 50
  // posts, a walkthrough of more than 4000 lines, and a memo file that is
  // not in the order of the records.
  {
    std::multimap<uint16_t, SamplePost> s;
    SamplePost a = mk.Post(3, 'A', 2230, 1, "Re: Speicherprobleme unter MS-DOS 6.22", barbel,
                           smp_Question(mk.rng, barbel.pseudonym,
                                        "Danke an DOS-Opa, mit DEVICEHIGH klappt es jetzt: 612 KB frei!\r\n"
                                        "Nur die Soundkarte meldet sich seitdem nicht mehr. Hat jemand dafür "
                                        "auch noch einen Tip?"));
    // Refers to February's answer, which itself refers to January's question; following the
    // references from here leads back through both issues.
    smp_Maker::Refer(&a, mk.Find(2, 2230, 1));
    s.emplace(2230, a);
    SamplePost b = mk.Post(3, 'A', 2230, 2, "Re: Speicherprobleme unter MS-DOS 6.22", kPeople[22],
                           smp_Question(mk.rng, kPeople[22].pseudonym,
                                        "Zur Ausgangsfrage aus dem Januar: Bei mir half es, den SMARTDRV erst "
                                        "in der AUTOEXEC.BAT zu laden."));
    // Skips February and answers January's question directly, so that question has answers in two
    // later issues.
    smp_Maker::Refer(&b, mk.Find(1, 2230, 1));
    s.emplace(2230, b);
    s.emplace(3310, mk.Post(3, 'I', 3310, 1, "Komplettlösung Burg Falkenstein", losung, smp_WalkthroughText()));
    IssueWriteOptions o;
    o.month = 3;
    // The memo order below looks for 3300-048 and 9000-002, and these minimums make sure both
    // exist. Without 3300-048, moved would stay 0 and record 0 would be listed twice.
    std::vector<SamplePost> posts = smp_Issue(mk, 3, 420, s, {{3300, 50}, {9000, 6}});
    smp_LayChains(posts, chain_rng, smp_Chains(3));

    // The memo file of this issue was put together by hand: the text of
    // 3300-048 went in behind the discussions, and from 9000-002 on the
    // texts were stored in no particular order. The records stay sorted.
    std::vector<uint32_t> head, tail;
    // The record number of 3300-048, held back from both lists until the tail has been shuffled.
    uint32_t moved = 0;
    bool in_tail = false;
    // Works on record numbers, so it has to follow smp_LayChains, whose insertions shift the posts
    // behind them.
    for (uint32_t r = 0; r < posts.size(); ++r) {
      // From this record on everything goes to the tail, including categories above 9000.
      if (posts[r].category == 9000 && posts[r].number == 2) in_tail = true;
      if (posts[r].category == 3300 && posts[r].number == 48) {
        moved = r;
        continue;
      }
      (in_tail ? tail : head).push_back(r);
    }
    // Shuffles by swapping each place, from the last down to the second, with one drawn from those
    // up to and including itself. Written out because the result of std::shuffle may differ
    // between libraries.
    for (uint32_t i = static_cast<uint32_t>(tail.size()); i > 1; --i) std::swap(tail[i - 1], tail[mk.rng.Below(i)]);
    // Inserted after the shuffle, so its place does not depend on chance: in a tail of 10 it lands
    // at index 5, with texts of later records on both sides.
    tail.insert(tail.begin() + static_cast<long>(tail.size() / 2), moved);
    // Head and tail together name each record exactly once, the order in which the texts are to be
    // stored.
    o.memo_order = head;
    o.memo_order.insert(o.memo_order.end(), tail.begin(), tail.end());
    archive.emplace_back("1997-03", BuildIssue(posts, o));
  }
  return archive;
}

IssueFiles BuildBigIssue(const std::string& name, uint32_t count) {
  // Only the length of the name enters the seed, so two names of equal length give the same posts
  // for the same count.
  smp_Maker mk{{0xB16B00u + static_cast<uint32_t>(name.size())}, {}};
  // The most that smp_Counts can place: 999 posts in each catalogue entry except entry 0. With a
  // larger count its loop would go on drawing full categories without end.
  count = std::min<uint32_t>(count, 999u * (kCatalogueEntries - 1));
  // No scripted posts, no minimums and no chains: pure filler, made as issue 1, so its answers
  // stay within the issue.
  return BuildIssue(smp_Issue(mk, 1, count, {}));
}
