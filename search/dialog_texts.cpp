// The note and hint texts of the search dialog, line by line.
#include "search/dialog_texts.h"

namespace {

// Holds the German help lines as tables of column, row, attribute and text, which the dialog
// writes into windows it has just framed. The places are absolute screen positions, and the dialog
// gives the window corners as its own numbers, so moving or adding a line may mean changing both.
// Between the borders at columns 7 and 74, text from column 10 has room for 64 characters. Rows 7,
// 11 and 18 of this note have no entry and keep the window's fill; row 21 is the bottom border
// with the continue marker.
const PlacedText dt_note[] = {
    {10, 5, 91, "Eine kleine Anmerkung, deren Notwendigkeit sich aus der Kritik"},
    {10, 6, 91, "einiger Leser an der Such-Eingabe ergeben hat:"},
    {10, 8, 91, "Die Such-Eingaben lassen sich beliebig miteinander verbinden;"},
    {10, 9, 91, "haben Sie alles Gewünschte eingegeben, so können Sie die"},
    {10, 10, 91, "übrigen Felder mit  ESC  überspringen."},
    {10, 12, 91, "ESC im Pseudo-Feld beendet allerdings tatsächlich die gesamte"},
    {10, 13, 91, "Such-Eingabe: gezeigt werden dann alle Beiträge der Rubrik."},
    {10, 14, 91, "Jede Text-Eingabe wird mit  <──┘  abgeschlossen. Betätigen Sie"},
    {10, 15, 91, "<──┘  allein, ohne einen Buchstaben einzugeben, so bedeutet"},
    {10, 16, 91, "das im Pseudo-Feld: kein bestimmtes Pseudo - die Eingabe geht"},
    {10, 17, 91, "dann mit dem nächsten Feld weiter."},
    {10, 19, 91, "Lesen Sie bitte die Hinweis-Texte über den Eingabefeldern;"},
    {10, 20, 91, "sie ersparen Ihnen manche vergebliche Suche."},
};

// The freedom promised here comes from PseudonymKey and the prefix test: typed "an na" gives ANNA,
// which meets "Anna Lena". ESC leaves the criteria count at 0, so no criterion narrows the
// selection.
const PlacedText dt_pseudonym[] = {
    {10, 2, 91, "Sie können  klein/groß  schreiben, wie sie wollen und wieviele"},
    {10, 3, 91, "Buchstaben von vorne Sie möchten - Leerzeichen sind unwichtig,"},
    {10, 4, 91, "das Pseudo wird immer gefunden ... wenn ein Beitrag existiert."},
    {10, 5, 91, "ESC für Pseudo 'findet' a l l e  Beitäge der aktuellen Rubrik."},
    {10, 6, 91, "Suchen Sie  kein  bestimmtes Pseudo, so betätigen Sie nur ◄──┘"},
};

// Unlike the pseudonym, the topic is compared byte for byte, so "haus" does not meet "Haus". It
// may stand anywhere in the post's topic, and answers are tested like other posts.
const PlacedText dt_topic[] = {
    {10, 2, 91, "Sie haben also nicht  ESC  betätigt, sondern  ◄──┘"},
    {10, 3, 91, "Bei Thema ist exakte Schreibweise des Suchwortes erforderlich,"},
    {10, 4, 91, "oder sie verlassen es leer mit ◄──┘"},
    {10, 5, 91, "Obwohl bei Anworten kein Thema angezeigt wird, werden sie alle"},
    {10, 6, 91, "untersucht und zutreffende 'gefunden'."},
};

// This window ends at row 9, two rows lower than the other hints, and so covers the top of the
// dialog box until RestoreArea puts it back.
const PlacedText dt_word[] = {
    {10, 2, 95, "Stichwort-Suche in den einzelnen Texten der aktuellen Ausgabe:"},
    {10, 3, 91, "Auch hier ist exakte Schreibweise des Suchwortes erforderlich,"},
    {10, 4, 91, "und Sie können die Suche über alle Rubriken laufen lassen."},
    {10, 5, 91, "Haben Sie ein Such-Pseudo und/oder Thema eingegeben, dann wird"},
    {10, 6, 91, "das Suchergebnis alle Beiträge mit diesen Kriterien enthalten."},
    {10, 7, 91, "Gefunden werden also nur Beiträge, die Kriterium 1 UND 2 UND 3"},
    {10, 8, 91, "enthalten - soweit diese eingegeben wurden."},
};

// Shown only while the search stays in one category, since the question number it announces is not
// asked otherwise.
const PlacedText dt_types_multi[] = {
    {10, 2, 91, "Anmerkung zu  J/N-Fragen:  Ja = j, J, ◄──┘    Nein = n, N, ESC"},
    {10, 3, 91, "Suchen Sie eine Alt-Beitragsnummer (Antwort zu lfd.Nr....), so"},
    {10, 4, 91, "m u ß  Antworten mit Ja bestätigt werden; gefunden werden dann"},
    {10, 5, 91, "alle Antworten auf diese Endnummer, ggf aus mehreren Ausgaben."},
    {10, 6, 91, "Die Listen-Anzeige ermöglicht Auswahl der gewünschten Ausgabe."},
};

const PlacedText dt_types_single[] = {
    {10, 2, 91, "Anmerkung zu  J/N-Fragen:  Ja = j, J, ◄──┘    Nein = n, N, ESC"},
    {10, 3, 91, "Wollen Sie eine Fragenummer suchen ( Antwort zu lfd. Nr. ), so"},
    {10, 4, 91, "m u ß  Antworten mit Ja bestätigt werden; gefunden werden dann"},
    {10, 5, 91, "alle Antworten auf Fragen auch aus unterschiedlichen Ausgaben."},
    {10, 6, 91, "Die Listenanzeige ermöglicht Ihnen die Auswahl der Fragen."},
};

// Starts at row 3 because the multi-issue dialog opens this window at row 2; the single-issue one
// opens at row 1.
const PlacedText dt_number_multi[] = {
    {10, 3, 91, "Hier geben Sie die eben erwähnte Nummer der Frage ein."},
    {10, 4, 91, "Gesucht wird  nur  in der aktuellen Rubrik  und  in Verbindung"},
    {10, 5, 91, "mit vorgegebenem Pseudo / Thema oder bei allen Beiträgen, wenn"},
    {10, 6, 91, "Sie weder Pseudo noch Thema vorgegeben haben."},
};

const PlacedText dt_number_single[] = {
    {10, 2, 91, "Hier geben Sie die eben erwähnte Nummer der Frage ein."},
    {10, 3, 91, "Gesucht wird  nur  in der aktuellen Rubrik  und  in Verbindung"},
    {10, 4, 91, "mit vorgegebenem Pseudo / Thema oder bei allen Beiträgen, wenn"},
    {10, 5, 91, "Sie weder Pseudo noch Thema vorgegeben haben."},
    {10, 6, 91, "Infos und Fragen werden unabhängig von  J/N  ignoriert."},
};

}  // namespace

// The header's extern declarations give these const spans external linkage. Each span points at
// its table and takes its length from it, so added lines need no count changed.
const std::span<const PlacedText> kSearchNote = dt_note;
const std::span<const PlacedText> kPseudonymHint = dt_pseudonym;
const std::span<const PlacedText> kTopicHint = dt_topic;
const std::span<const PlacedText> kWordHint = dt_word;
const std::span<const PlacedText> kTypesHintMulti = dt_types_multi;
const std::span<const PlacedText> kTypesHintSingle = dt_types_single;
const std::span<const PlacedText> kNumberHintMulti = dt_number_multi;
const std::span<const PlacedText> kNumberHintSingle = dt_number_single;
