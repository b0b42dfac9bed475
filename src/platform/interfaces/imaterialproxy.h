// IMaterialProxy: a small object of the client library that recomputes some of
// a material's variables each time the material is bound for a draw. The
// material system asks the client's factory for the proxy's name followed by
// MATERIAL_PROXY_INTERFACE_SUFFIX, gets a new object for each request, sets it
// up once, binds it before every draw and releases it when the material goes.
#pragma once

#define MATERIAL_PROXY_INTERFACE_SUFFIX "_IMaterialProxy003"

class IQMaterial;
class KeyValues;

class IMaterialProxy
{
public:
	// Sets the proxy up with its material and its block of the material file;
	// false when it cannot work with this material.
	virtual bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) = 0;
	// Called each time the material is bound; pBindData is the renderable
	// drawn (null for none).
	virtual void OnBind(void *pBindData) = 0;
	// The proxy deletes itself.
	virtual void Release() = 0;
	virtual ~IMaterialProxy() = default;
};
