// Putting one of E-WIRLO's loaded issues in use: its name, its post table
// and counts fetched from its store slot. The table of contents switches on
// Left/Right; the chain walks switch as they go.
#pragma once

// Loaded issue k (1-based) becomes the issue whose name, post table and
// counts are in use. The current issue index is left as it is: the caller
// decides whether k is now also the current issue.
void SwitchIssue(int k);
