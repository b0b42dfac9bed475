// Loading and binding a material's textures from shader code, through the
// call context (the shader-init service while a material is prepared, the
// shader system while it is drawn). A parameter whose variable is missing is
// skipped.
#pragma once

class IQTexture;

// Loads the parameter's variable as a texture (or a bump map) from the call's
// texture group, when it is defined.
void LoadShaderTexture(int nParam);
void LoadShaderBumpMap(int nParam);
// Binds the texture the parameter holds at the sampler, at the frame the
// frame parameter gives (0 for -1 or a missing variable).
void BindShaderTexture(int nSampler, int nTextureParam, int nFrameParam = -1);
void BindTextureHandle(int nSampler, IQTexture *pTexture, int nFrame);
