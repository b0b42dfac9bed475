// The credits element's one fact the client mode reads: whether the credits
// are showing (active and not in credits mode 2), stored by the element each
// time it decides whether to draw.
#pragma once

void SetCreditsShowing(bool bShowing);
bool AreCreditsShowing();
