// CViewEffects: the client's screen shakes and screen fades. Each started shake
// jolts the view at its frequency, weaker as it nears its end, and the view adds
// their sum; the fades still running are combined into one colour each frame.
// Both lists go into the save game's "ViewEffects" block.
#pragma once

#include "cl_dll/view/ivieweffects.h"
#include "game_shared/datadesc/datadesc.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

// One running shake.
struct screenshake_t final
{
	DATADESC_DECLARE();

	// The client time the shake ends; 0 marks an idle record.
	float m_flEndTime = 0.0f;
	float m_flDuration = 0.0f;
	// Decays every frame.
	float m_flAmplitude = 0.0f;
	// Jolts per second.
	float m_flFrequency = 0.0f;
	float m_flNextShake = 0.0f;
	Vector m_vecOffset{0.0f, 0.0f, 0.0f};
	float m_flAngle = 0.0f;
};

// One running fade.
struct screenfade_t final
{
	DATADESC_DECLARE();

	// Alpha change per second, negative for a fade out.
	float m_flSpeed = 0.0f;
	// The time the fade's movement ends.
	float m_flEnd = 0.0f;
	// The time the fade is removed.
	float m_flReset = 0.0f;
	unsigned char m_r = 0;
	unsigned char m_g = 0;
	unsigned char m_b = 0;
	unsigned char m_alpha = 0;
	int m_nFlags = 0;
};

class CViewEffects final : public IViewEffects
{
public:
	// The most shakes running at once.
	static constexpr size_t MAX_SHAKES = 32;

	void HookMessages() override;
	void ClearAllEffects() override;
	void GetFadeColor(unsigned char &r, unsigned char &g, unsigned char &b, unsigned char &a,
					  bool &bModulate) override;
	void AddShake(ShakeCommand_t command, float amplitude, float frequency, float duration) override;
	void AddFade(const ScreenFade_t &data) override;
	void ClearStayOutFades() override;
	void ClearFades() override;
	void UpdateShake() override;
	void ApplyShakeToView(Vector &origin, QAngle &angles, float scale) override;
	void SaveEffects(ISave *pSave) override;
	bool RestoreEffects(IRestore *pRestore) override;
	void UpdateFade() override;

	// "shake_stop": removes every shake.
	// The shakes and what they last moved the view by.
	void ClearShakes()
	{
		m_Shakes.clear();
		m_vecShakeOffset = Vector(0.0f, 0.0f, 0.0f);
		m_flShakeRoll = 0.0f;
	}

	int ShakeCount() const { return static_cast<int>(m_Shakes.size()); }
	const std::vector<screenshake_t> &Shakes() const { return m_Shakes; }
	const std::vector<screenfade_t> &Fades() const { return m_Fades; }
	// The fades given since the library loaded, and the last of them as given.
	int FadeCount() const { return m_nFadesAdded; }
	const ScreenFade_t &LastFade() const { return m_LastFade; }

private:
	// The alpha one fade has now.
	static int FadeAlpha(const screenfade_t &fade, float now);
	// Prints the shake on its row of the debug area when "shake_show" is on.
	static void ShowShake(int nRow, const screenshake_t &shake);

	std::vector<screenfade_t> m_Fades;
	std::vector<screenshake_t> m_Shakes;
	Vector m_vecShakeOffset{0.0f, 0.0f, 0.0f};
	float m_flShakeRoll = 0.0f;
	int m_nFadeRed = 0;
	int m_nFadeGreen = 0;
	int m_nFadeBlue = 0;
	int m_nFadeAlpha = 0;
	bool m_bModulate = false;
	ScreenFade_t m_LastFade{};
	int m_nFadesAdded = 0;
};

CViewEffects &ViewEffects();
