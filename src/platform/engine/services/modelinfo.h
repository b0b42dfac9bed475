// The engine's model information: CServerModelInfo answers the server library
// as "QModelInfoServer001", CClientModelInfo the client library as
// "QModelInfoClient003". Both answer from the running level's model table, and
// each hands its library studio model images of its own, copied once per level
// from the host's, so that what one library does to them never reaches the other.
#pragma once

#include "engine/services/modelinfotable.h"
#include "interfaces/iqmodelinfoclient.h"

#include <cstddef>

class CServerModelInfo final : public CModelInfoTable<IQModelInfoServer>
{
public:
	CServerModelInfo() : CModelInfoTable("server") {}
};

class CClientModelInfo final : public CModelInfoTable<IQModelInfoClient>
{
public:
	CClientModelInfo() : CModelInfoTable("client") {}

	const void *GetStudioModelImage(const modeldata_t *pModel, size_t *pnBytes) override;
	float GetModelRadius(const modeldata_t *pModel) const override;
	void GetModelRenderBounds(const modeldata_t *pModel, Vector &mins, Vector &maxs) const override;
	// The host has no materials: no model draws translucent or has a proxy.
	bool IsTranslucent(const modeldata_t *) const override { return false; }
	bool IsTranslucentTwoPass(const modeldata_t *) const override { return false; }
	bool ModelHasMaterialProxy(const modeldata_t *) const override { return false; }
	void RecomputeTranslucency(const modeldata_t *) override {}
	void SetLevelScreenFadeRange(float flMinSize, float flMaxSize) override
	{
		m_flMinScreenFadeSize = flMinSize;
		m_flMaxScreenFadeSize = flMaxSize;
	}

	// The level's light at the point, clamped; the host's materials are white.
	void GetModelSurfaceLight(const modeldata_t *pModel, const Vector &point, Vector &lighting,
							  Vector &colour) override;

	// The fade range the client gave last (zero before it gives any).
	float MinScreenFadeSize() const { return m_flMinScreenFadeSize; }
	float MaxScreenFadeSize() const { return m_flMaxScreenFadeSize; }

private:
	float m_flMinScreenFadeSize = 0.0f;
	float m_flMaxScreenFadeSize = 0.0f;
};

// The client library's model information.
CClientModelInfo &ModelInfo();
// The server library's model information.
CServerModelInfo &ServerModelInfo();
