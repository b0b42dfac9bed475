// DynamicPitchVolume: the pitch and volume envelope of an "ambient_generic":
// spin-up and spin-down of the pitch, fade-in and fade-out of the volume and a
// low-frequency oscillator on both, stepped five times a second. Pitch 100 is
// normal, volume 0..100 percent; steps and rates are kept × 256.
#pragma once

#include <cstdint>

struct DynamicPitchVolume
{
	int32_t preset;
	int32_t pitch;
	int32_t pitchstart;
	int32_t spinup;
	int32_t spindown;
	int32_t volume;
	int32_t volstart;
	int32_t fadein;
	int32_t fadeout;
	int32_t lfotype;
	int32_t lforate;
	int32_t lfomodpitch;
	int32_t lfomodvol;
	int32_t cspinup;
	int32_t spinCount;
	int32_t currentPitch;
	int32_t spinupSaved;
	int32_t spindownSaved;
	int32_t pitchFraction;
	int32_t currentVolume;
	int32_t fadeinSaved;
	int32_t fadeoutSaved;
	int32_t volumeFraction;
	int32_t lfoPhase;
	int32_t lfoValue;
};
static_assert(sizeof(DynamicPitchVolume) == 100, "the envelope is saved as 100 raw bytes");

// Oscillator shapes.
enum LfoType_t
{
	LFO_OFF = 0,
	LFO_SQUARE = 1,
	LFO_TRIANGLE = 2,
	LFO_RANDOM = 3,
	LFO_TRIANGLE_ALT = 4,
};

constexpr int AMBIENT_PRESET_COUNT = 27;
constexpr int AMBIENT_MAX_PITCH = 255;
constexpr int AMBIENT_MAX_VOLUME = 100;
// The largest ramp step a key gives: (101 - 1) × 64.
constexpr int AMBIENT_MAX_STEP = 6400;
constexpr int AMBIENT_MAX_LFO_RATE = 1000 * 256;
constexpr int AMBIENT_MAX_CSPINUP = 100;
// The oscillator phase is started again above this value.
constexpr int32_t AMBIENT_LFO_PHASE_WRAP = 0x6FFFFFFF;

// The raw key values of preset 1..27 (fields up to cspinup; the rest are 0);
// a zero record outside that range.
DynamicPitchVolume AmbientPreset(int preset);
// A ramp key 0..100 as a step per think: (101 - v) × 64, 0 stays off.
int AmbientRampStep(int keyValue);
// Converts the raw key values of a preset row into steps, percents and rates
// and copies the steps into their saved fields.
void ConvertAmbientPreset(DynamicPitchVolume &dpv);
// Brings every field of a record read from a saved game into the range the
// keys and the ramps give it, so a damaged record cannot drive the ramps out
// of range or overflow them.
void ClampDynamicPitchVolume(DynamicPitchVolume &dpv);
