// CShaderSystemService: the material system's "ShaderSystem002", which the
// plug-in keeps from its connection. Its calls go to the draw session that
// is running; outside one they are ignored.
#pragma once

#include "interfaces/ishaderstate.h"

class CShaderDrawSession;

class CShaderSystemService final : public IShaderSystem
{
public:
	static CShaderSystemService &Get();

	const char *TextureGroup() const override;
	void FinishSnapshotPass() override;
	void DrawPass() override;
	void BindTexture(int nSampler, IQTexture *pTexture, int nFrame) override;

	// The session the calls go to while it runs (null: none); the one before
	// it is given back.
	CShaderDrawSession *SetSession(CShaderDrawSession *pSession);

private:
	CShaderDrawSession *m_pSession = nullptr;
};
