// CRenderTargetTable: the render targets the material system knows, by name
// (compared without regard to case). The named targets every frame relies
// on are made at the start, sized from the screen: the full-frame ones as the
// screen, the power-of-two one as the powers of two holding it, the camera
// target 256 x 256 and the water ones as the screen.
#pragma once

#include "qstdlib/caseinsensitiveless.h"

#include <map>
#include <string>

class CRenderTargetTable
{
public:
	struct Target
	{
		int m_nWidth = 0;
		int m_nHeight = 0;
	};

	static constexpr int MAX_SIDE = 4096;
	static constexpr int CAMERA_SIDE = 256;

	CRenderTargetTable();

	// Re-sizes the named targets that follow the screen.
	void SetScreenSize(int nWidth, int nHeight);
	int ScreenWidth() const { return m_nScreenWidth; }
	int ScreenHeight() const { return m_nScreenHeight; }

	// Makes or remakes the target; false, with a warning, for an empty name or
	// a side below 1 or over MAX_SIDE.
	bool Create(const std::string &name, int nWidth, int nHeight);
	// Null for an unknown name; the screen ("") is not a target.
	const Target *Find(const std::string &name) const;
	// The target's size, or the screen's for "".
	bool Size(const std::string &name, int &nWidth, int &nHeight) const;

private:
	void MakeNamedTargets();

	int m_nScreenWidth = 1024;
	int m_nScreenHeight = 768;
	std::map<std::string, Target, CaseInsensitiveLess> m_Targets;
};
