// The contributor card: the sender's address block of the list's current
// post, read from the issue's .DBF each time, with the pseudonym centred in
// the top border.
#pragma once

// Shows the card of the post list's current post and waits for one key; the
// screen under the card is restored. A missing or short .DBF is an
// unexpected file error (the run-time error report).
void ShowContributorCard();
