// IMaterialSystemHardwareConfig, "MaterialSystemHardwareConfig012": what the
// graphics hardware behind the material system supports. The operations keep
// this order: the shader plug-in calls them by their place.
#pragma once

#define MATERIALSYSTEM_HARDWARECONFIG_INTERFACE_VERSION "MaterialSystemHardwareConfig012"

class IMaterialSystemHardwareConfig
{
public:
	// 0: the shader model level, as 90 for 9.0.
	virtual int GetDXSupportLevel() const = 0;
	// 1: frames are drawn in high dynamic range.
	virtual bool SupportsHDR() const = 0;
	// 2, 3: the largest texture.
	virtual int MaxTextureWidth() const = 0;
	virtual int MaxTextureHeight() const = 0;
	// 4: drawing can be clipped by a user plane (the water views' clip).
	virtual bool SupportsUserClipPlanes() const = 0;
	// 5: monitors can be drawn into render targets.
	virtual bool SupportsTargetMonitors() const = 0;
	// 6: passes can run pixel programs (bump maps and per-pixel light).
	virtual bool SupportsPixelPrograms() const = 0;
	// 7: render targets hold floating-point colour.
	virtual bool SupportsFloatTargets() const = 0;
	// 8: textures are sampled with mip-maps.
	virtual bool SupportsMipMaps() const = 0;
	// 9: occlusion queries count visible samples.
	virtual bool SupportsOcclusionQueries() const = 0;
	// 10: the frame drawn so far can be copied into a texture.
	virtual bool SupportsFrameCopies() const = 0;
	// 11: cube-map textures.
	virtual bool SupportsCubeMaps() const = 0;
	// 12: textures whose sides are not powers of two.
	virtual bool SupportsAnySizeTextures() const = 0;
	// 13: sampling with anisotropy, and its largest level.
	virtual bool SupportsAnisotropy() const = 0;
	virtual int MaxAnisotropy() const = 0;
	// 15, 16: constant registers of the vertex and pixel programs.
	virtual int VertexConstantCount() const = 0;
	virtual int PixelConstantCount() const = 0;
	// 17: texture-coordinate sets a vertex carries.
	virtual int MaxTexCoordSets() const = 0;
	// 18: the largest side of a render target.
	virtual int MaxTargetSide() const = 0;
	// 19: targets one pass draws into at once.
	virtual int MaxSimultaneousTargets() const = 0;
	// 20: lights one draw is lit by.
	virtual int MaxDrawLights() const = 0;
	// 21: bones skinning one vertex.
	virtual int MaxVertexBones() const = 0;
	// 22: samples per pixel of multisampled targets (1: none).
	virtual int MaxMultisamples() const = 0;
	// 23: texture samplers one pass reads.
	virtual int SamplerCount() const = 0;

protected:
	~IMaterialSystemHardwareConfig() = default;
};
