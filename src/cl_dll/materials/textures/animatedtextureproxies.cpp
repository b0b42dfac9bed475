// The three clocked texture animations: "AnimatedTexture" from time 0,
// "AnimatedEntityTexture" from the bound entity's creation (telling the
// entity each time the animation passes its end), and
// "AnimatedOffsetTexture" from the creation time of the entity it was bound
// with last.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/materials/framework/entitymaterialproxy.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/textures/baseanimatedtextureproxy.h"

namespace
{
class CAnimatedTextureProxy final : public CBaseAnimatedTextureProxy
{
};

class CAnimatedEntityTextureProxy final : public CBaseAnimatedTextureProxy
{
	float FrameClockStart(void *pBindData) override
	{
		C_BaseEntity *pEntity = BindDataEntity(pBindData);
		return pEntity ? pEntity->GetCreateTime() : 0.0f;
	}
	void FramesWrapped(void *pBindData) override
	{
		if (C_BaseEntity *pEntity = BindDataEntity(pBindData))
			pEntity->OnTextureFramesWrapped();
	}
};

class CAnimatedOffsetTextureProxy final : public CBaseAnimatedTextureProxy
{
public:
	void OnBind(void *pBindData) override
	{
		if (C_BaseEntity *pEntity = BindDataEntity(pBindData))
			m_flFrameOffset = pEntity->GetCreateTime();
		CBaseAnimatedTextureProxy::OnBind(pBindData);
	}

private:
	float FrameClockStart(void *) override { return m_flFrameOffset; }

	float m_flFrameOffset = 0.0f;
};
} // namespace

PUBLISH_MATERIAL_PROXY(CAnimatedTextureProxy, "AnimatedTexture");
PUBLISH_MATERIAL_PROXY(CAnimatedEntityTextureProxy, "AnimatedEntityTexture");
PUBLISH_MATERIAL_PROXY(CAnimatedOffsetTextureProxy, "AnimatedOffsetTexture");
