// CTextureToggle ("env_texturetoggle"): changes the texture frame that the
// brush entities named by its "target" show.
#pragma once

#include "dlls/entities/base/pointentities.h"

struct inputparams_t;

class CTextureToggle : public CPointEntity
{
public:
	CLASS_ALIASES(CTextureToggle, CPointEntity);
	DATADESC_DECLARE();

	void InputIncrementTextureIndex(inputparams_t &params);
	void InputSetTextureIndex(inputparams_t &params);

private:
	// Gives every target the frame index that the function makes of its own.
	template <typename Fn> void SetTargetsFrame(inputparams_t &params, Fn frameOf);
};
