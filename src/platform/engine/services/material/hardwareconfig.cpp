/*
 * Answers questions about what the renderer can do through one object that holds no data of its
 * own. The support level is read from the material system's settings; the other answers are fixed
 * when the code is built. The same object is reached in two ways: published under the interface's
 * version name, and by direct reference through HardwareConfig(), so both give the same answers.
 */
#include "engine/services/material/hardwareconfig.h"

#include "engine/render/drawlist.h"
#include "engine/render/programregistry.h"
#include "engine/render/textureimageloader.h"
#include "engine/services/shaderside/materialsystemconfig.h"
#include "ostrum1/interface/interface.h"

namespace
{
// Shader model 9.0 without HDR, as the shaders know it (the support level the
// material system's settings give, 90 unless changed); float targets, frame
// copies and occlusion queries come with GL 3.3.
class CHardwareConfig final : public IMaterialSystemHardwareConfig
{
public:
	// Asked of the settings on each call and not kept here, so a changed level shows at the next
	// question.
	int GetDXSupportLevel() const override { return MaterialSystemConfig().m_nSupportLevel; }
	bool SupportsHDR() const override { return false; }
	// Width, height and the render target side below share this one limit; changing the constant
	// moves all three.
	int MaxTextureWidth() const override { return MAX_TEXTURE_SIDE; }
	int MaxTextureHeight() const override { return MAX_TEXTURE_SIDE; }
	bool SupportsUserClipPlanes() const override { return true; }
	bool SupportsTargetMonitors() const override { return true; }
	bool SupportsPixelPrograms() const override { return true; }
	bool SupportsFloatTargets() const override { return true; }
	bool SupportsMipMaps() const override { return true; }
	bool SupportsOcclusionQueries() const override { return true; }
	bool SupportsFrameCopies() const override { return true; }
	bool SupportsCubeMaps() const override { return false; }
	bool SupportsAnySizeTextures() const override { return true; }
	bool SupportsAnisotropy() const override { return false; }
	// Goes with the false of SupportsAnisotropy(); the two answers have to change together.
	int MaxAnisotropy() const override { return 1; }
	// The constant registers the programs' uniform arrays hold.
	int VertexConstantCount() const override { return CProgramRegistry::VERTEX_REGISTERS; }
	int PixelConstantCount() const override { return CProgramRegistry::PIXEL_REGISTERS; }
	int MaxTexCoordSets() const override { return 1; }
	int MaxTargetSide() const override { return MAX_TEXTURE_SIDE; }
	int MaxSimultaneousTargets() const override { return 1; }
	int MaxDrawLights() const override { return 4; }
	int MaxVertexBones() const override { return 0; }
	int MaxMultisamples() const override { return 1; }
	// Taken from the draw's own constant, so the answer follows it when that changes.
	int SamplerCount() const override { return DrawShading_t::SAMPLER_COUNT; }
};

CHardwareConfig g_HardwareConfig;
} // namespace

PUBLISH_INTERFACE_OBJECT(CHardwareConfig, IMaterialSystemHardwareConfig,
						 MATERIALSYSTEM_HARDWARECONFIG_INTERFACE_VERSION, g_HardwareConfig);

IMaterialSystemHardwareConfig &HardwareConfig()
{
	return g_HardwareConfig;
}
