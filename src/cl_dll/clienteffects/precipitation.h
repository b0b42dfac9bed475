// Precipitation (rain and snow volumes) drawn for the current view. First
// form: no precipitation entity exists yet; the draws are counted.
#pragma once

void DrawPrecipitation();
int PrecipitationDrawCount();
