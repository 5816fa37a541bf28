// The help texts of the post list: both editions' key pages, the page on
// the chain walks and the all-categories page. Data only.
#include "browse/help_texts.h"

namespace {

// ► ◄ ↑↓ ◄──┘ ──► are the code page 437 bytes 10h, 11h, 18h 19h,
// 11h C4h C4h D9h and C4h C4h 10h.
const PlacedText hlp_list_multi[] = {
    {8, 4, kHelpKey, " S "},
    {11, 4, kHelpKeyRest, "uchen "},
    {20, 4, kHelpPlain, "Öffnet das Eingabe-Fenster für Suchbegriffe."},
    {8, 6, kHelpKey, " < > "},
    {20, 6, kHelpPlain, "Zeigt den (<)Bezugs- (>)Antwort- Beitrag zum ►Beitrag◄"},
    {20, 7, kHelpPlain, "wenn die entsprechende Ausgabe eingelesen ist."},
    {8, 9, kHelpKey, " D "},
    {11, 9, kHelpKeyRest, "rucken "},
    {20, 9, kHelpPlain, "Druckt den Inhalt des Beitrages zwischen ► und ◄."},
    {8, 11, kHelpKey, " E "},
    {11, 11, kHelpKeyRest, "xport "},
    {20, 11, kHelpPlain, "Exportiert den Inhalt des Beitrages zwischen ► und ◄."},
    {8, 13, kHelpKey, " L "},
    {11, 13, kHelpKeyRest, "esen "},
    {20, 13, kHelpPlain, "Zeigt den Inhalt des Beitrages zwischen ► und ◄."},
    {20, 14, kHelpPlain, "◄──┘ tut's aber auch."},
    {20, 15, kHelpPlain, "Bei Rückkehr steht dieser Beitrag in der ersten Zeile."},
    {8, 17, kHelpKey, " R "},
    {11, 17, kHelpKeyRest, "ubi's "},
    {20, 17, kHelpPlain, "Zeigt wieder das Inhaltsverzeichnis mit Rubrikauswahl."},
    {20, 18, kHelpPlain, "Sie erreichen es auch mit  ESC  oder  Cursor ──►"},
    {8, 20, kHelpPlain, "Die ↑↓-Cursortasten steuern die Auswahl-Pfeile ► ◄"},
    {8, 21, kHelpPlain, "Pos1 und Ende steuern zwischen erster und letzter Zeile der Seite."},
    {8, 22, kHelpPlain, "Bei  mehr  als 20 gefundenen Beiträgen benutzen Sie Bild ↑↓, um in"},
    {8, 23, kHelpPlain, "der Liste zu 'blättern' sowie Strg + Pos1/Ende für Anfang/Ende."},
};

// The examples are chains of the sample archive: 1997-01-1000-014 is
// answered in both later issues, 1997-03-1000-015 goes back through
// 1997-02 to a question of 1997-01.
const PlacedText hlp_chain[] = {
    {8, 3, kHelpPlain, "Eine Hilfe zu der Bezugs-Beitrag- und Antwort-Beitrag-Suche:"},
    {8, 5, kHelpPlain, "> sucht / findet alle Antwort-Beiträge, die sich auf den aktuellen"},
    {8, 6, kHelpPlain, "  Beitrag zwischen den Zielpfeilen ► und ◄ beziehen."},
    {8, 7, kHelpPlain, "  Das können mehrere Beiträge in mehreren der folgenden Ausgaben"},
    {8, 8, kHelpPlain, "  sein, auch wenn hierbei eine/mehrere übersprungen werden müssen."},
    {8, 10, kHelpPlain, "< sucht / findet rückwärts vom aktuellen Beitrag ausgehend die"},
    {8, 11, kHelpPlain, "  jeweils vorhergehenden, aufeinander bezogenen Bezugs-Beiträge."},
    {8, 13, kHelpPlain, "Um also eine Beitrags-Kette 'aufzurollen', fangen Sie am Ende an."},
    {8, 14, kHelpPlain, "Um alle Antworten zu einer Frage oder Info oder auch Antwort zu"},
    {8, 15, kHelpPlain, "lesen, fangen Sie mit  >  bei diesem Beitrag an."},
    {8, 17, kHelpPlain, "Beispiele: "},
    {8, 18, kHelpPlain, "► 1997-01-1000-014, Pixelhexe ◄  zeigt mit  >  zwei Anworten:"},
    {8, 19, kHelpPlain, "    1997-02-1000-011, Bärbel  und  1997-03-1000-016, DOS-Opa."},
    {8, 21, kHelpPlain, "► 1997-03-1000-015, Netzkatze ◄  zeigt mit  <  zwei Vorstufen:"},
    {8, 22, kHelpPlain, "    1997-02-1000-012, Lötkolben  und  1997-01-1000-008, Schachmatt"},
};

// EWIRLO's keys only: the < and > entry is left out because RunListKey ignores those codes there,
// so D and the entries below it stand three rows higher than in hlp_list_multi. The wording they
// share is held twice and has to be changed in both tables. A key name is two entries side by
// side: " S " fills columns 8 to 10, so its rest starts at 11. On a monochrome display hlp_Write
// gives that rest the letter's attribute. The "20" in the text is the list's page size, rows 4 to
// 23.
const PlacedText hlp_list_single[] = {
    {8, 4, kHelpKey, " S "},
    {11, 4, kHelpKeyRest, "uchen "},
    {20, 4, kHelpPlain, "Öffnet das Eingabe-Fenster für Suchbegriffe."},
    {8, 6, kHelpKey, " D "},
    {11, 6, kHelpKeyRest, "rucken "},
    {20, 6, kHelpPlain, "Druckt den Inhalt des Beitrages zwischen ► und ◄."},
    {8, 8, kHelpKey, " E "},
    {11, 8, kHelpKeyRest, "xport "},
    {20, 8, kHelpPlain, "Exportiert den Inhalt des Beitrages zwischen ► und ◄."},
    {8, 10, kHelpKey, " L "},
    {11, 10, kHelpKeyRest, "esen "},
    {20, 10, kHelpPlain, "Zeigt den Inhalt des Beitrages zwischen ► und ◄."},
    {20, 11, kHelpPlain, "◄──┘ tut's aber auch."},
    {20, 12, kHelpPlain, "Bei Rückkehr steht dieser Beitrag in der ersten Zeile."},
    {8, 14, kHelpKey, " R "},
    {11, 14, kHelpKeyRest, "ubi's "},
    {20, 14, kHelpPlain, "Zeigt wieder das Inhaltsverzeichnis mit Rubrikauswahl."},
    {20, 15, kHelpPlain, "Sie erreichen es auch mit  ESC  oder  Cursor ──►"},
    {8, 17, kHelpPlain, "Die Steuerung der Auswahl-Pfeile ► ◄ :"},
    {8, 18, kHelpPlain, "Sie werden mit den ↑↓ -Cursortasten bewegt und 'rollen' die Liste;"},
    {8, 19, kHelpPlain, "Pos1 und Ende steuern zwischen erster und letzter Zeile der Seite."},
    {8, 20, kHelpPlain, "Bei  mehr  als 20 gefundenen Beiträgen benutzen Sie Bild ↑↓, um in"},
    {8, 21, kHelpPlain, "der Liste zu 'blättern' sowie Strg + Pos1/Ende für Anfang/Ende."},
    {8, 22, kHelpPlain, "Am besten probieren Sie alle Möglichkeiten aus."},
};

// This window is shorter than the list help: its frame stands on rows 4 and 23, which leaves rows
// 5 to 22 for text. Row 20 is one sentence in four pieces because the attribute changes within it.
// Each x is the previous x plus the previous length: 8 + 5 = 13, 13 + 3 = 16, 16 + 6 = 22, so a
// longer piece moves those after it. The light blue named here comes from ListBackground, which
// adds 20h (1Bh becomes 3Bh), and the return to single categories from TableOfContents, which
// clears all_categories on entry.
const PlacedText hlp_all_categories[] = {
    {8, 6, kHelpPlain, "Mit der Suche von Pseudo/Thema/Wort in allen Rubriken haben Sie in"},
    {8, 8, kHelpPlain, "den  Such- und Anzeige-Modus   *** Alle Rubriken ***   geschaltet."},
    {8, 10, kHelpPlain, "Hier werden nun bei allen Sucheingaben  alle  Rubriken durchsucht."},
    {8, 11, kHelpPlain, "Sie erkennen diesen Modus an der oberen Titel-Zeile sowie prägnant"},
    {8, 12, kHelpPlain, "am hellblauen Hintergrund - im Gegensatz zu dunkelblau im normalen"},
    {8, 14, kHelpPlain, "               Einzel-Rubrik- Such- und Anzeige-Modus"},
    {8, 16, kHelpPlain, "Zusätzlich sehen Sie unten im Suchkriterien-Fenster einen Hinweis:"},
    {8, 18, kHelpPlain, "                    Suche über  alle  Rubriken"},
    {8, 20, kHelpPlain, "Mit  "},
    {13, 20, kHelpKey, " R "},
    {16, 20, kHelpKeyRest, "ubi's "},
    {22, 20, kHelpPlain, "  kommen Sie zurück in das Rubriken-Verzeichnis  und"},
    {8, 21, kHelpPlain, "damit automatisch wieder in die Einzelrubrik-Anzeige/Auswahl."},
};

}  // namespace

// The spans take their length from the arrays, so a line can be added without changing a count.
// The header's extern declarations give these constants external linkage; without that include
// they would be local to this source and help.cpp would not link.
const std::span<const PlacedText> kListHelpMulti{hlp_list_multi};
// Follows kListHelpMulti as a second window with its own key wait, and only when more than one
// issue is loaded. It gets no title, so its first line, on row 3, serves as the heading.
const std::span<const PlacedText> kChainHelp{hlp_chain};
// ShowListHelp picks this page by the edition alone. Its frame spans columns 5 to 76 and rows 2 to
// 24, and only that area is restored, so text must stay inside it.
const std::span<const PlacedText> kListHelpSingle{hlp_list_single};
// plk_Help tests the all-categories mode before the edition, so in E-WIRLO this page replaces both
// the key page and the chain page.
const std::span<const PlacedText> kAllCategoriesHelp{hlp_all_categories};
