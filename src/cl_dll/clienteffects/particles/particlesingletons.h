// The shared particle emitters small effects emit into, one normal and one
// sky set. First form: the emitters are not made yet, so each set is empty;
// the draws of each set are counted.
#pragma once

// Draws the emitters of the normal set, or of the sky set with bSkybox.
void DrawSingletons(bool bSkybox);
int SingletonDrawCount(bool bSkybox);
