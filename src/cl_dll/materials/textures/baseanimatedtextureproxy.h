// CBaseAnimatedTextureProxy: the proxies that step through an animated
// texture's frames by the clock: "animatedTextureVar" holds the texture,
// "animatedTextureFrameNumVar" receives the frame, at
// "animatedTextureFrameRate" frames a second (15 unless given), from the
// start time each proxy gives. With "animationNoWrap" 1 the last frame is
// held once the animation has passed its end.
#pragma once

#include "interfaces/imaterialproxy.h"

class IQMaterialVar;

class CBaseAnimatedTextureProxy : public IMaterialProxy
{
public:
	// False when either variable is missing.
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override;
	void OnBind(void *pBindData) override;
	void Release() override { delete this; }

protected:
	// The time, in seconds, the animation's first frame shows at.
	virtual float FrameClockStart(void *) { return 0.0f; }
	// The animation has passed its end since the last frame.
	virtual void FramesWrapped(void *) {}

private:
	IQMaterialVar *m_pTextureVar = nullptr;
	IQMaterialVar *m_pFrameVar = nullptr;
	float m_flFrameRate = 0.0f;
	bool m_bWrap = true;
};
