// The material system's named render targets the view draws with, looked up
// once and kept until the material system restores its device resources.
// Each answers null when the target is missing (the material system says so).
#pragma once

class IQTexture;

IQTexture *GetPowerOfTwoFB();
// The release function GetPowerOfTwoFB hands the material system: forgets the
// kept "_rt_PowerOfTwoFB", so the next request looks it up again.
void ReleasePowerOfTwoFB();
IQTexture *GetCameraTexture();
// n = 0 .. 3.
IQTexture *GetFullFrameFrameBufferTexture(int n);
IQTexture *GetWaterReflectionTexture();
IQTexture *GetWaterRefractionTexture();

// Copies the current render target into full-frame texture n and makes it
// the material system's frame-buffer copy n.
void CopyFrameToFullFrameTexture(int n);
