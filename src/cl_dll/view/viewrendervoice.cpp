// The speaker icons over talking players. The voice status holds no speaker
// material yet, so there is nothing to draw them with.
#include "cl_dll/view/viewrender.h"

void CViewRender::DrawVoiceSpeakerIcons() {}
