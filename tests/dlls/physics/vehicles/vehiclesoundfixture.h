// VehicleSoundTest: a vehicle entity whose server vehicle runs the engine
// sounds of a script the test gives, over the host's sound emitter, with the
// physics library's key parser reading the script.
#pragma once

#include "dlls/effects/soundtestfixture.h"

#include "dlls/physics/physicssupport.h"
#include "dlls/physics/vehicles/drivabletestvehicle.h"
#include "game_shared/sound/soundenvelopecontroller.h"
#include "interfaces/iqphysicscollision.h"
#include "qphysics/qphysicsfactory.h"

#include <string>
#include <vector>

// The server vehicle with its sound state open to the test.
class CSoundStateServerVehicle : public CTestServerVehicle
{
public:
	using CBaseServerVehicle::NextSoundState;
	using CBaseServerVehicle::SwitchSoundState;
	// Writes the fields directly, without SwitchSoundState, so no loop is started or faded. The
	// start time decides how old the state seems to NextSoundState.
	void ForceSoundState(int state, float startTime)
	{
		m_soundState = state;
		m_soundStateStartTime = startTime;
	}
	void ForceSoundGear(int gear) { m_iSoundGear = gear; }
	void ForceLastSpeed(float speed) { m_lastSpeed = speed; }
};

// A vehicle entity that holds its server vehicle as a member, so both live equally long. The
// constructor links the server vehicle back to the entity.
class CSoundTestVehicle : public CDrivableTestVehicle
{
public:
	CLASS_ALIASES(CSoundTestVehicle, CDrivableTestVehicle);
	CSoundTestVehicle() { m_Sounds.SetVehicle(this); }
	IServerVehicle *GetServerVehicle() override { return &m_Sounds; }

	CSoundStateServerVehicle m_Sounds;
};

class VehicleSoundTest : public SoundTest
{
protected:
	void SetUp() override
	{
		SoundTest::SetUp();
		// The sound entries must be there before a vehicle plays any of them. A fatal failure
		// inside StartSounds would only leave that function, so the macro passes it on and ends
		// the set-up too.
		ASSERT_NO_FATAL_FAILURE(StartSounds("\"file\" \"scripts/sounds.txt\"",
											"\"Car.Start\" { \"wave\" \"car/start.wav\" }\n"
											"\"Car.Stop\" { \"wave\" \"car/stop.wav\" }\n"
											"\"Car.Idle\" { \"wave\" \"car/idle.wav\" }\n"
											"\"Car.Gear1\" { \"wave\" \"car/gear1.wav\" }\n"
											"\"Car.Gear2\" { \"wave\" \"car/gear2.wav\" }\n"
											"\"Car.CrashLow\" { \"wave\" \"car/crashlow.wav\" }\n"
											"\"Car.CrashHigh\" { \"wave\" \"car/crashhigh.wav\" }\n"
											"\"Car.Skid\" { \"wave\" \"car/skid.wav\" }\n"));
		// InitializeFromText reads the script with this library's key parser, so the pointer has
		// to be set before a test loads one.
		physcollision =
			static_cast<IQPhysicsCollision *>(QPhysicsFactory()(QPHYSICSCOLLISION_INTERFACE_VERSION, nullptr));
		// Starting at 10 leaves room for a state that began 2 seconds ago.
		m_Globals.m_flCurTime = 10.0f;
		m_Globals.m_flFrameTime = 0.1f;
		m_pVehicle = static_cast<CSoundTestVehicle *>(Create("test_sound_vehicle"));
	}
	void TearDown() override
	{
		// The patches are cleared first, while the vehicle and the sound host they use are still
		// there.
		CSoundEnvelopeController::GetController().SystemReset();
		physcollision = nullptr;
		SoundTest::TearDown();
	}

	CSoundStateServerVehicle &Sounds() { return m_pVehicle->m_Sounds; }
	// The sound-script entries played since the mark.
	std::vector<std::string> EntriesSince(size_t mark) const
	{
		std::vector<std::string> entries;
		const auto &log = EngineSoundServer().Log();
		for (size_t i = mark; i < log.size(); ++i)
		{
			// The log holds stops as well as starts, and only starts count as played.
			if (!log[i].m_bStop)
				entries.push_back(log[i].m_Entry);
		}
		return entries;
	}
	size_t Mark() const { return EngineSoundServer().Log().size(); }
	std::string PatchName(CSoundPatch *pPatch) const
	{
		// A missing patch gives an empty name, so a comparison fails instead of crashing the test.
		return pPatch ? STRING(CSoundEnvelopeController::GetController().GetPatchName(pPatch)) : "";
	}

	CSoundTestVehicle *m_pVehicle = nullptr;
};
