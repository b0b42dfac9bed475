/*
 * Builds and bounds the records that shape an ambient sound's pitch and volume. A preset number
 * picks a table row, which is copied out in raw key units; a separate pass then rescales that
 * record in place. The clamp works with limits in the rescaled units, so it belongs after the
 * conversion, not before it. No state is kept between calls, so the order of these steps is up to
 * the caller.
 */
#include "dlls/effects/sound/dynamicpitchvolume.h"

#include <algorithm>

namespace
{
// pitch, pitchstart, spinup, spindown, volume, volstart, fadein, fadeout,
// lfotype, lforate, lfomodpitch, lfomodvol, cspinup
struct AmbientPresetRow_t
{
	// AmbientPreset reads these by position, so a column moved here must move there too.
	int32_t m_Values[13];
};

// Preset n sits in row n - 1. The bound is fixed, so an extra row fails to compile, but a row left
// out would silently become zeros at the end.
constexpr AmbientPresetRow_t AMBIENT_PRESET_ROWS[AMBIENT_PRESET_COUNT] = {
	{{255, 75, 95, 95, 10, 1, 50, 95, 0, 0, 0, 0, 0}},
	{{255, 85, 70, 88, 10, 1, 20, 88, 0, 0, 0, 0, 0}},
	{{255, 100, 50, 75, 10, 1, 10, 75, 0, 0, 0, 0, 0}},
	{{100, 100, 0, 0, 10, 1, 90, 90, 0, 0, 0, 0, 0}},
	{{100, 100, 0, 0, 10, 1, 80, 80, 0, 0, 0, 0, 0}},
	{{100, 100, 0, 0, 10, 1, 50, 70, 0, 0, 0, 0, 0}},
	{{100, 100, 0, 0, 5, 1, 40, 50, 1, 50, 0, 10, 0}},
	{{100, 100, 0, 0, 5, 1, 40, 50, 1, 150, 0, 10, 0}},
	{{100, 100, 0, 0, 5, 1, 40, 50, 1, 750, 0, 10, 0}},
	{{128, 100, 50, 75, 10, 1, 30, 40, 2, 8, 20, 0, 0}},
	{{128, 100, 50, 75, 10, 1, 30, 40, 2, 25, 20, 0, 0}},
	{{128, 100, 50, 75, 10, 1, 30, 40, 2, 70, 20, 0, 0}},
	{{50, 50, 0, 0, 10, 1, 20, 50, 0, 0, 0, 0, 0}},
	{{70, 70, 0, 0, 10, 1, 20, 50, 0, 0, 0, 0, 0}},
	{{90, 90, 0, 0, 10, 1, 20, 50, 0, 0, 0, 0, 0}},
	{{120, 120, 0, 0, 10, 1, 20, 50, 0, 0, 0, 0, 0}},
	{{180, 180, 0, 0, 10, 1, 20, 50, 0, 0, 0, 0, 0}},
	{{255, 255, 0, 0, 10, 1, 20, 50, 0, 0, 0, 0, 0}},
	{{200, 75, 90, 90, 10, 1, 50, 90, 2, 100, 20, 0, 0}},
	{{255, 75, 97, 90, 10, 1, 50, 90, 1, 40, 50, 0, 0}},
	{{100, 100, 0, 0, 10, 1, 30, 50, 3, 15, 20, 0, 0}},
	{{160, 160, 0, 0, 10, 1, 50, 50, 3, 500, 25, 0, 0}},
	{{255, 75, 88, 0, 10, 1, 40, 0, 0, 0, 0, 0, 5}},
	{{200, 20, 95, 70, 10, 1, 70, 70, 3, 20, 50, 0, 0}},
	{{180, 100, 50, 60, 10, 1, 40, 60, 2, 90, 100, 100, 0}},
	{{60, 60, 0, 0, 10, 1, 40, 70, 3, 80, 20, 50, 0}},
	{{128, 90, 10, 10, 10, 1, 20, 40, 1, 5, 10, 20, 0}},
};
} // namespace

DynamicPitchVolume AmbientPreset(int preset)
{
	DynamicPitchVolume dpv{};
	if (preset < 1 || preset > AMBIENT_PRESET_COUNT)
		return dpv;
	const int32_t *v = AMBIENT_PRESET_ROWS[preset - 1].m_Values;
	dpv.preset = preset;
	dpv.pitch = v[0];
	dpv.pitchstart = v[1];
	dpv.spinup = v[2];
	dpv.spindown = v[3];
	dpv.volume = v[4];
	dpv.volstart = v[5];
	dpv.fadein = v[6];
	dpv.fadeout = v[7];
	dpv.lfotype = v[8];
	dpv.lforate = v[9];
	dpv.lfomodpitch = v[10];
	dpv.lfomodvol = v[11];
	dpv.cspinup = v[12];
	return dpv;
}

int AmbientRampStep(int keyValue)
{
	// A higher key means a slower ramp: 1 gives 6400, 100 gives 64. Key 95 gives 6 × 64 = 384,
	// which is 1.5 units per think at the × 256 scale.
	const int value = std::clamp(keyValue, 0, 100);
	return value > 0 ? (101 - value) * 64 : 0;
}

// Must run once per raw record. A second pass would take the step 384 for a key, clamp it to 100
// and return 64.
void ConvertAmbientPreset(DynamicPitchVolume &dpv)
{
	dpv.spinup = AmbientRampStep(dpv.spinup);
	dpv.spindown = AmbientRampStep(dpv.spindown);
	dpv.fadein = AmbientRampStep(dpv.fadein);
	dpv.fadeout = AmbientRampStep(dpv.fadeout);
	// Rows hold volumes in tenths, so 10 becomes 100 percent and a start of 1 becomes 10.
	dpv.volstart *= 10;
	dpv.volume *= 10;
	dpv.lforate *= 256;
	// Copied after the conversion, so the saved fields hold steps and not keys.
	dpv.spinupSaved = dpv.spinup;
	dpv.spindownSaved = dpv.spindown;
	dpv.fadeinSaved = dpv.fadein;
	dpv.fadeoutSaved = dpv.fadeout;
}

void ClampDynamicPitchVolume(DynamicPitchVolume &dpv)
{
	auto clampTo = [](int32_t &value, int32_t low, int32_t high) { value = std::clamp(value, low, high); };
	// A preset no row names is ignored at the next start; it stays that way.
	if (dpv.preset < 0 || dpv.preset > AMBIENT_PRESET_COUNT)
		dpv.preset = 0;
	// The loops run over addresses because a list of values would clamp copies and leave the
	// record unchanged.
	for (int32_t *pPitch : {&dpv.pitch, &dpv.pitchstart, &dpv.currentPitch})
		clampTo(*pPitch, 0, AMBIENT_MAX_PITCH);
	for (int32_t *pStep : {&dpv.spinup, &dpv.spindown, &dpv.fadein, &dpv.fadeout, &dpv.spinupSaved,
						   &dpv.spindownSaved, &dpv.fadeinSaved, &dpv.fadeoutSaved})
		clampTo(*pStep, 0, AMBIENT_MAX_STEP);
	for (int32_t *pVolume : {&dpv.volume, &dpv.volstart, &dpv.currentVolume})
		clampTo(*pVolume, 0, AMBIENT_MAX_VOLUME);
	clampTo(dpv.lfotype, LFO_OFF, LFO_TRIANGLE_ALT);
	// Negative rates are kept, within the same magnitude.
	clampTo(dpv.lforate, -AMBIENT_MAX_LFO_RATE, AMBIENT_MAX_LFO_RATE);
	clampTo(dpv.lfomodpitch, 0, 100);
	clampTo(dpv.lfomodvol, 0, 100);
	clampTo(dpv.cspinup, 0, AMBIENT_MAX_CSPINUP);
	clampTo(dpv.spinCount, 0, AMBIENT_MAX_CSPINUP + 1);
	// A ramp may pass its end by one step before it stops.
	clampTo(dpv.pitchFraction, -AMBIENT_MAX_STEP, AMBIENT_MAX_PITCH * 256 + AMBIENT_MAX_STEP);
	// Volume × 256 with one step of slack on both sides: -6400 to 25600 + 6400 = 32000.
	clampTo(dpv.volumeFraction, -AMBIENT_MAX_STEP, AMBIENT_MAX_VOLUME * 256 + AMBIENT_MAX_STEP);
	// Adding the largest rate, 256000, to this limit still fits in 32 bits.
	clampTo(dpv.lfoPhase, 0, AMBIENT_LFO_PHASE_WRAP);
	clampTo(dpv.lfoValue, 0, 255);
}
