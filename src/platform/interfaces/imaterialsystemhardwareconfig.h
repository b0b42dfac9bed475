// IMaterialSystemHardwareConfig, "MaterialSystemHardwareConfig012": what the
// graphics hardware behind the material system supports.
#pragma once

#define MATERIALSYSTEM_HARDWARECONFIG_INTERFACE_VERSION "MaterialSystemHardwareConfig012"

class IMaterialSystemHardwareConfig
{
public:
	// The shader model level, as 90 for 9.0.
	virtual int GetDXSupportLevel() const = 0;
	virtual bool SupportsHDR() const = 0;
	virtual int MaxTextureWidth() const = 0;
	virtual int MaxTextureHeight() const = 0;

protected:
	~IMaterialSystemHardwareConfig() = default;
};
