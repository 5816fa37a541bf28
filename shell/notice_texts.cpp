// The texts of the note screens, the Windows and XT notices, the version
// notes and the start notes, line by line with place and attribute.
#include "shell/notice_texts.h"

namespace {

// Holds the fixed German note screens as constant tables, without any logic of its own. An entry
// gives the starting column, the row, the attribute and the string, on a screen of 80 columns by
// 25 rows counted from 1: {6, 5, 27, ...} starts in column 6 of row 5. In an attribute the
// sixteens are the background and the rest the letters, so 27 = 1 * 16 + 11 is light cyan on blue.
// The lines are broken by hand to fit their rows. The tables stay private here; the spans at the
// end hand them to the rest of the program.
const PlacedText nt_program_note_multi[] = {
    {6, 5, 27, "E-WIRLO nutzt durch  XMS-Anwendung  bis zu  8 MB RAM  Ihres Computers."},
    {6, 6, 27, "Das Programm stellt selbst fest, wieviel RAM vorhanden ist und erlaubt"},
    {6, 7, 27, "das gleichzeitige >Suchen / Auswählen / Lesen / Drucken / Exportieren<"},
    {6, 8, 27, "von Beiträgen aus maximal 16 eingelesenen Ausgaben. (Bei 4 MB max. 6)"},
    {6, 10, 26, "E-WIRLO.EXE   gehört in das Verzeichnis, in dem Ihre .DBF/DBT -Dateien"},
    {6, 11, 26, "stehen, die Sie aus  <Jahr-Nr>.EXE der Ausgaben entpackt haben oder in"},
    {6, 12, 26, "ein PATH-Verzeichnis (SET); Start mit  C:\\WIRLO\\AUSGABEN> E-WIRLO <──┘"},
    {6, 14, 31, "Gegenüber EWIRLO können Sie nun also während eines Programmlaufes auch"},
    {6, 15, 31, "zwischen den eingelesenen Ausgaben wählen, über alle Ausgaben suchen"},
    {6, 16, 31, "und einer Frage/Antwort-Kette  < >  in beiden Richtungen folgen."},
    {6, 21, 30, "Dies ist ein DOS-Programm, auch für den DOS-Modus von WIN-95-Rechnern;"},
    {6, 22, 30, "der Start im DOS-Fenster wird mit einer (XMS-)Fehlermeldung quittiert!"},
};

// Uses the same rows as the multi-issue note (5 to 8, 10 to 12, 14 to 16, 21 and 22), so that rows
// 18 and 19 stay free for the footer in both. The indent of rows 14 to 16 comes from three blanks
// inside the strings, not from the column; trimming them would shift the text to the left.
const PlacedText nt_program_note_single[] = {
    {6, 5, 27, "Dieses Lese-Programm für den Disketten-ZEK enstand aus der Überlegung,"},
    {6, 6, 27, "daß der ZEK auch auf XT-Rechnern mit 640 KB, ohne Grafik-Karte und mit"},
    {6, 7, 27, "Monochrom-Bildschirm lesbar sein soll - allein mit den 1997-xx -Dateien."},
    {6, 8, 31, "Dies ist eine (nach der Datei-Analyse) schnelle XT / AT /... -Version."},
    {6, 10, 26, "EWIRLO.EXE  gehört in das >gleiche< Verzeichnis wie die beiden Dateien"},
    {6, 11, 26, "JAHR-NR .DBF und .DBT, die aus der gleichnamigen .EXE entpackt wurden,"},
    {6, 12, 26, "oder in ein PATH-Verzeichnis; Start mit C:\\WIRLO\\AUSGABEN> EWIRLO <──┘"},
    {6, 14, 31, "   Nach dem Start wird automatisch ein Inhaltsverzeichnis erstellt;"},
    {6, 15, 31, "   Sie wählen eine Rubrik und bekommen alle Beiträge als Info-Liste"},
    {6, 16, 31, "   angezeigt, um auswählen und drucken/exportieren/lesen zu können."},
    {6, 21, 30, "Dies ist ein DOS-Programm, auch für den DOS-Modus von WIN-95-Rechnern."},
    {6, 22, 30, "Für jeden Start im  WINDOWS-Fenster  übernehmen Sie  a l l e  Risiken!"},
};

// Kept apart from the two notes because its rows, 18 and 19, are free in both. Row 18 is cut in
// three so that the key name can have its own attribute, and the pieces must meet exactly: 59
// characters from column 6 end in column 64, " F1=Hilfe " fills columns 65 to 74, and the full
// stop stands in column 75. A change in the length of one piece moves the start of the next.
const PlacedText nt_program_note_footer[] = {
    {6, 18, 31, "Angaben zur Programm-Steuerung finden Sie in Fußzeilen und "},
    {65, 18, 91, " F1=Hilfe "},
    {75, 18, 31, "."},
    {6, 19, 31, "▼ ▼ ▼  bedeutet immer: Lesepause, also 'weiter' mit irgendeiner Taste."},
};

// The last four entries form the key line in row 24. Each choice is split after its first letter,
// so that the letter can be highlighted: " P " takes columns 10 to 12 and "rogramm-Start " goes on
// in column 13, which reads as one word. The table only shows the letters P and H; the code that
// waits for the key has to agree with them.
const PlacedText nt_windows_explanation[] = {
    {10, 3, 31, "Sehr geehrte/r Anwender/in,"},
    {10, 5, 31, "E-WIRLO ist ein DOS-Programm: es arbeitet direkt mit DOS zusammen und"},
    {10, 6, 31, "holt sich den Speicher oberhalb von 1 MB selbst über den XMS-Treiber."},
    {10, 8, 31, "WINDOWS beansprucht jedoch den gesamten Speicher Ihres Computers für"},
    {10, 9, 31, "sich allein; DOS-Programme, die per XMS auf diesen Speicher zugreifen"},
    {10, 10, 31, "wollen, sind unter WINDOWS deshalb nicht gern gesehen."},
    {10, 12, 31, "Es kann also sein, daß WINDOWS die Zusammenarbeit verweigert und den"},
    {10, 13, 31, "Programm-Start mit einer Protest-Meldung quittiert."},
    {10, 15, 31, "Das ist ein Schutz vor Konflikten im System und richtet an Ihrer"},
    {10, 16, 31, "Hardware keinerlei Schaden an."},
    {10, 18, 31, "Erscheint eine solche Meldung, so ist das kein Grund zur Sorge:"},
    {10, 20, 31, "Starten Sie dann Ihr System neu im reinen DOS-Modus  (WIN-95)"},
    {10, 21, 31, "bzw beenden Sie WINDOWS und kehren zu DOS zurück (WIN-3.x)."},
    {10, 24, 127, " P "},
    {13, 24, 118, "rogramm-Start "},
    {33, 24, 127, " H "},
    {36, 24, 118, "inweise zum Neu-Start im DOS-Modus "},
};

// The black box of rows 14 to 20 imitates the start menu of Windows 95.
const PlacedText nt_windows_system_start[] = {
    {15, 2, 31, "Hinweise zum System-Start im DOS-Modus (WINDOWS 95)"},
    {10, 4, 30, "Drucken Sie sich diese Seite am besten mit der Taste  Druck  aus"},
    {10, 5, 30, "(Print Screen), dann haben Sie die Hinweise beim Neu-Start zur Hand."},
    {5, 7, 31, "Beenden Sie WINDOWS wie gewohnt über  Start / Beenden  und starten Sie"},
    {5, 8, 31, "den Computer danach mit der Reset-Taste neu."},
    {5, 9, 31, "Achten Sie nun auf die Meldungen am Bildschirm; sobald der Text"},
    {5, 10, 31, "'WINDOWS 95 wird gestartet ...'"},
    {5, 11, 31, "erscheint, drücken Sie die Taste  F8 , und Sie erhalten das Startmenü"},
    {5, 12, 31, "von WINDOWS 95 mit seinen Auswahl-Möglichkeiten."},
    {5, 13, 31, "(Ist die Meldung schon vorbei, versuchen Sie es einfach noch einmal.)"},
    {23, 14, 15, "                                   "},
    {23, 15, 15, "                                   "},
    {23, 16, 15, "                                   "},
    {23, 17, 15, "                                   "},
    {23, 18, 15, "                                   "},
    {23, 19, 15, "                                   "},
    {23, 20, 15, "                                   "},
    {6, 16, 31, "Daraus"},
    {6, 17, 31, "interessiert >>"},
    {29, 15, 127, "1. Standard"},
    {29, 16, 7, ".. ............"},
    {29, 17, 7, "5. Nur Eingabeaufforderung"},
    {26, 19, 7, "Auswahl: 1"},
    {5, 21, 26, "Drücken Sie hier die Taste  5 ,"},
    {5, 22, 26, "danach die Taste  Enter  oder  ◄──┘"},
    {5, 23, 26, "und der Computer startet DOS ohne WINDOWS."},
    {8, 25, 127, " P "},
    {11, 25, 118, "rogramm-Start "},
    {30, 25, 127, " H "},
    {33, 25, 118, "inweise zum Programm-Start im DOS-Modus "},
};

// The backslashes are doubled only in the source and take one column each on the screen. That is
// why rows 10 and 14 look out of line here although they are not: in both, "und danach" follows 29
// characters and so starts in column 33. Count shown characters, not source characters, when
// editing. The key line in row 24 offers Z where the other two Windows pages offer H, again with
// the letter split from its word.
const PlacedText nt_windows_program_start[] = {
    {20, 2, 31, "Hinweise zum Programm-Start im DOS-Modus"},
    {8, 4, 31, "Im DOS-Modus starten Sie ein Programm, indem Sie seinen Namen hinter"},
    {8, 5, 31, "der Eingabe-Aufforderung eintippen und die Taste  Enter  drücken."},
    {4, 8, 27, "Steht das Programm auf einer Diskette, so legen Sie sie in Laufwerk A:"},
    {4, 9, 27, "ein und geben Sie ein:"},
    {4, 10, 27, "      C:\\> a:  ◄──┘          und danach      A:\\> e-wirlo  ◄──┘"},
    {4, 12, 27, "Steht das Programm auf der Festplatte, z.B. im Verzeichnis C:\\TEST, so"},
    {4, 13, 27, "wechseln Sie zuerst mit dem Befehl  CD  in dieses Verzeichnis:"},
    {4, 14, 27, "      C:\\> cd \\test  ◄──┘    und danach      C:\\TEST> e-wirlo  ◄──┘"},
    {4, 16, 27, "(Die .DBF/.DBT-Dateien der Ausgaben müssen im selben Verzeichnis stehen.)"},
    {10, 18, 26, "Nach dem Programm-Ende ist kein Neu-Start erforderlich:"},
    {10, 20, 26, "Sie können den Computer nun ausschalten oder WINDOWS 95 wieder"},
    {10, 21, 26, "starten: mit  win  und der Taste  Enter  ◄──┘"},
    {20, 24, 127, " P "},
    {23, 24, 118, "rogramm-Start "},
    {42, 24, 127, " Z "},
    {45, 24, 118, "urück zu Windows "},
};

// Unlike the other tables, this one passes kKeepAttr in every entry instead of a number, so it
// fixes no colour of its own and depends on what the showing code has set up. Words may run across
// entries, as "ange-" in row 10 and "wendet" in row 11 do, so neighbouring rows have to be edited
// together.
const PlacedText nt_xt_notice[] = {
    {8, 7, kKeepAttr, "Sehr geehrte/r Programm-Interessent/in, hallo ZEK-Leser/in,"},
    {8, 9, kKeepAttr, "diese Programm-Version ist speziell für Computer ab AT geschrieben;"},
    {8, 10, kKeepAttr, "zum Einlesen mehrerer Ausgaben wird das XMS-Speicherverfahren ange-"},
    {8, 11, kKeepAttr, "wendet, das auf XT-Computern noch nicht zur Verfügung steht."},
    {8, 13, kKeepAttr, "Für Ihren Computer ist das Programm EWIRLO geeignet - es wendet für"},
    {8, 14, kKeepAttr, "Suchen / Lesen / Drucken / Exportieren identische Verfahren an, und"},
    {8, 15, kKeepAttr, "es ist für alle PC-Typen geeignet, allerdings umfangseingeschränkt:"},
    {8, 16, kKeepAttr, "Sie können jeweils mit nur  einer frei wählbaren  Ausgabe arbeiten."},
    {8, 18, kKeepAttr, "Viel Spaß beim Lesen wünscht Ihnen      Ihr ZEK-Leserforum-Team"},
};

// Dark letters on light grey: 112 = 7 * 16 + 0 is black, and 113 gives the heading blue. The
// heading is 24 characters wide with its blanks and starts in column 29, which leaves 28 columns
// free on either side. The version number is plain text in both the heading and row 5, so the two
// must be changed together. After this screen lc_RunMulti clears the window with 31, which removes
// the grey.
const PlacedText nt_version_notes[] = {
    {29, 1, 113, "  E-WIRLO  Version 2.0  "},
    {4, 3, 112, "Eine andere Eröffnungs-Farbe - also erneute Änderungen / Verbesserungen(?)"},
    {4, 4, 112, "Das Titelbild zeigt sich jetzt in Türkis, und die Versions-Nummer ist"},
    {4, 5, 112, "auf 2.0 gestiegen."},
    {4, 7, 112, "Die 250-Zeilen-Grenze beim Lesen von Texten ist jetzt mit 20 vervielfacht;"},
    {4, 8, 112, "ein Beitrag kann also mit bis zu 4000 Zeilen angezeigt werden. Da eine"},
    {4, 9, 112, "Zeile des Original-Textes auch mehr als 78 Zeichen enthalten kann, wird"},
    {4, 10, 112, "sie dann auf mehrere Bildschirm-Zeilen umbrochen - die Anzahl der ange-"},
    {4, 11, 112, "zeigten Zeilen ist deshalb oft größer als die der Zeilen im Original."},
    {4, 13, 112, "Und dann habe ich doch noch ein wenig (mehr) Aufwand in die Zeilenümbrüche"},
    {4, 14, 112, "gesteckt: Wörter werden sauberer umbrochen, Absätze bleiben erhalten,"},
    {4, 15, 112, "und das Ganze so, daß die Wort-Suche weiterhin über die gesamten Texte"},
    {4, 16, 112, "aller Beiträge funktioniert - auch wenn ein gesuchtes Wort im Original"},
    {4, 17, 112, "über das Zeilenende hinaus steht."},
    {4, 19, 112, "Mit der Bezugs-Text- und Antwort-Suche  < >  werden in Rubi 9000 jetzt die"},
    {4, 20, 112, "Redax-Antworten auf die aktuellen Fragen gefunden. ( Und umgekehrt )"},
    {4, 21, 112, "Die Redax antwortet oft so schnell, daß beides in derselben Ausgabe steht!"},
    {4, 23, 112, "Und der Wermuttropfen: Da die Voll-Textanzeige bis zu 400 KB RAM benötigen"},
    {4, 24, 112, "kann, ist ab dieser Version XMS/HIMEM zwingend erforderlich, EMM386 nicht."},
};

// The attribute 31 is the one lc_RunSingle clears the window with before it shows the start notes,
// so these lines blend into the blue background. The version number in row 2 is part of the string
// and follows no constant.
const PlacedText nt_start_notes_1[] = {
    {4, 2, 31, "Einige Anmerkungen zu den Neuerungen dieser Version 2.7:"},
    {4, 4, 31, "Neu ist die Suche nach einem Stichwort - wahlweise auch durch alle Texte"},
    {4, 5, 31, "und alle Rubriken einer Ausgabe - sowie der Export von Beiträgen in"},
    {4, 6, 31, "ASCII-Dateien, die Sie mit jedem Text-Programm weiterverarbeiten können."},
    {4, 8, 31, "Da dieses Lese-Programm aber auch auf XT-Computern bis hin zum 386er mit"},
    {4, 9, 31, "nur 1 MB RAM (ohne Erweiterungs-Speicher) ohne Einschränkungen benutzbar"},
    {4, 10, 31, "bleiben soll, ist es nur möglich, jeweils  > eine <  Ausgabe einzulesen."},
    {4, 12, 31, "Die Suche nach Pseudonym oder Thema findet im Arbeitsspeicher statt und"},
    {4, 13, 31, "ist deshalb sehr schnell erledigt - auch bei einer Suche über alle"},
    {4, 14, 31, "Rubriken der Ausgabe."},
    {4, 16, 31, "Die Stichwort-Suche dagegen muß die Texte der Beiträge nacheinander von"},
    {4, 17, 31, "der Diskette bzw. Festplatte lesen und braucht daher deutlich länger."},
    {4, 18, 31, "Geben Sie aber zusätzlich ein Pseudonym oder ein Thema an, so werden nur"},
    {4, 19, 31, "die Texte der Beiträge durchsucht, die schon danach gefunden wurden -"},
    {4, 20, 31, "das geht entsprechend schneller. Überlegen Sie also vorher, wonach Sie"},
    {4, 21, 31, "suchen wollen."},
    {4, 23, 31, "Ein Grund zum Vorausdenken/Planen??."},
};

// White on black (15 = 0 * 16 + 15), unlike the blue first page, so it needs a black background to
// avoid dark strips behind the lines. The text explains why a block count can be too large without
// harm: PostTextHolds treats the count only as an outer bound and ends the text at its first byte
// 1Ah. The blocks named in row 9 lie far apart, at bytes 757 * 512 = 387584 and 608 * 512 =
// 311296.
const PlacedText nt_start_notes_2[] = {
    {4, 3, 15, "Eine leider erforderliche Vorbemerkung zur Ausgabe 1997-03:"},
    {4, 5, 15, "Bei den Ausgaben 1997-01 und 1997-02 stehen die Beiträge in der .DBF und"},
    {4, 6, 15, "ihre Texte in der .DBT in gleicher Reihenfolge: nach Rubrik und Nummer."},
    {4, 8, 15, "In der Ausgabe 1997-03 ist die .DBF zwar numerisch geordnet, die .DBT"},
    {4, 9, 15, "aber nicht: so steht z.B. der Beitrag 3300-048 im Block 757 statt am"},
    {4, 10, 15, "Zeiger 608, und ab Beitrag 9000-002 sind die Zeiger und Blöcke der"},
    {4, 11, 15, "Hunderter 600 bis 800 bunt gemischt."},
    {4, 12, 15, "Die Texte selbst sind vollständig; nur ihre Lage in der .DBT folgt"},
    {4, 13, 15, "nicht der Reihenfolge der Beiträge."},
    {4, 15, 15, "Konsequenz:"},
    {4, 17, 15, "Die Anzahl der Textblocks einzelner Beiträge dieser Ausgabe läßt sich"},
    {4, 18, 15, "aus den Zeigern nicht zuverlässig errechnen. Die Angabe  Textblocks  in"},
    {4, 19, 15, "der Beitrags-Liste kann deshalb bei manchen Beiträgen zu groß sein."},
    {4, 20, 15, "Die Texte selbst werden trotzdem vollständig und richtig angezeigt,"},
    {4, 21, 15, "gedruckt und exportiert, denn das Lesen endet am Text-Ende-Zeichen -"},
    {4, 22, 15, "es dauert bei diesen Beiträgen nur etwas länger."},
    {4, 23, 15, "Mit der Bitte um Verständnis                 Ihr ZEK-Leserforum-Team"},
};

}  // namespace

// Each span takes its length from its array, so a line can be added or removed above without
// changing a count. The spans own nothing, but the arrays last as long as the program, so the
// views stay valid. A const at namespace scope is local to its file unless it was declared extern
// before, which the header has to do for these names.
const std::span<const PlacedText> kProgramNoteMulti{nt_program_note_multi};
// Interchangeable with the multi-issue note as far as layout goes, since both fill the same rows.
const std::span<const PlacedText> kProgramNoteSingle{nt_program_note_single};
// Completes either program note; without it rows 18 and 19 stay empty.
const std::span<const PlacedText> kProgramNoteFooter{nt_program_note_footer};
// The first of three linked Windows pages; its H stands for the hints on restarting in DOS mode.
const std::span<const PlacedText> kWindowsExplanation{nt_windows_explanation};
// The order of the entries matters here: the blank strings that paint the black box come before
// the menu lines in rows 15, 16, 17 and 19, and would wipe them out if they were drawn later.
const std::span<const PlacedText> kWindowsSystemStart{nt_windows_system_start};
// Its H counterpart is the key line of the system start page, which names this page's subject.
const std::span<const PlacedText> kWindowsProgramStart{nt_windows_program_start};
// Set the wanted attribute before showing this one, as its entries bring none.
const std::span<const PlacedText> kXtNotice{nt_xt_notice};
// Reaches down to row 24, which leaves just row 25 free below the text.
const std::span<const PlacedText> kVersionNotes{nt_version_notes};
// Both start note pages run down to row 23, so a prompt below them has rows 24 and 25.
const std::span<const PlacedText> kStartNotesPage1{nt_start_notes_1};
// A separate span because the page has its own background and would overlap the rows of the first.
const std::span<const PlacedText> kStartNotesPage2{nt_start_notes_2};
