// The memory report E-WIRLO shows after analysing the chosen issues: the
// host's main memory and swap, the extended memory and what the store holds,
// as a small table from the cursor on (where DOS showed MEM.EXE's output).
#pragma once

// Expects the screen cleared; waits for a key at the end.
void ShowMemoryReport();
