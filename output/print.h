// Printing one post on the first parallel printer: the printer test, the
// header and the text lines with form feeds, E-WIRLO's error dialog and
// form-feed question. The post list (D) and, during a chain walk, the viewer
// (D) start a printout here.
#pragma once
#include <cstdint>

// What the post list and the viewer do on D: row 25 cleared in status_attr,
// the printer test, and when a printer is there "Druck  läuft" and the
// printout of post (an index of the current issue's post table; its header
// is the current post header). from_viewer: the viewer has already prepared
// the post's text.
void StartPrintout(uint16_t post, bool from_viewer, uint8_t status_attr);
