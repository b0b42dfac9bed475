// The math library's start-up: chooses the processor-dependent routines and fills
// the lookup tables. Called once before anything else uses the library (again
// with other gamma values overwrites everything).
#pragma once

// gamma and texGamma are the screen's and the textures' gamma, brightness the
// brightness curve's setting, overbright 2 or 4 for that overbright factor.
void MathLibInit(float gamma, float texGamma, float brightness, int overbright, bool bAllow3DNow, bool bAllowSSE,
				 bool bAllowSSE2, bool bAllowMMX);
bool MathLibInitialized();
