/*
 * Drives a four-wheel car: it turns command buttons into throttle, steering and brakes, steps the
 * physics library's vehicle controller with them, and carries the result to the model's poses, the
 * engine sounds and the wheel dust. Spawn looks up the pose parameters and has to come before
 * Initialize, which moves those poses to measure the wheels, then builds the body and attaches the
 * controller. After that UpdateDriverControls fills m_controls, and Think hands them to the
 * controller and records the speed that the next controls, sounds and dust read.
 * PhysicsObjectUpdate places the wheel poses whenever the body or a wheel has moved.
 */
#include "dlls/physics/vehicles/fourwheelvehiclephysics.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/entities/util/files.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/solids/physicsgametrace.h"
#include "game_shared/physics/physmodelsolid.h"
#include "dlls/physics/vehicles/baseservervehicle.h"
#include "dlls/physics/vehicles/propvehicle.h"
#include "dlls/physics/vehicles/vehiclesounds.h"
#include "game_shared/effectdata.h"
#include "game_shared/effectdispatch.h"
#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/studio/studiopose.h"
#include "game_shared/studio/studioposeencoding.h"
#include "game_shared/usercmd/usercmd.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

ConVar r_vehicleDrawDebug("r_vehicleDrawDebug", "0", FCVAR_CHEAT);
// Brake pedal travel per second: at 1.5 the pedal goes from 0 to 1 in two thirds of a second, or
// in one third when the forward key brakes a car that rolls backwards.
ConVar r_vehicleBrakeRate("r_vehicleBrakeRate", "1.5", FCVAR_CHEAT);
ConVar r_VehicleViewDampen("r_VehicleViewDampen", "1", FCVAR_CHEAT | FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE);

// The player movement settings the movement modules do not define yet.
ConVar sv_skyname("sv_skyname", "sky_urb01", FCVAR_SHARED_VALUE | FCVAR_SAVED, "Current name of the skybox texture");
ConVar sv_backspeed("sv_backspeed", "0.6", FCVAR_SHARED_VALUE | FCVAR_SAVED, "How much to slow down backwards motion");
ConVar sv_waterdist("sv_waterdist", "12", FCVAR_SHARED_VALUE, "Vertical view fixup when eyes are near water plane.");

namespace
{
// Command buttons the controls read.
constexpr int FOURWHEEL_BUTTON_JUMP = 0x2;
// These bits have the same values as the NPC driver's VEHICLE_BUTTON bits, with 0x2 as the brake
// there. Keep the two sets equal, or a command made from an NPC's buttons would be read wrongly
// here.
constexpr int FOURWHEEL_BUTTON_FORWARD = 0x8;
constexpr int FOURWHEEL_BUTTON_BACK = 0x10;
constexpr int FOURWHEEL_BUTTON_LEFT = 0x200;
constexpr int FOURWHEEL_BUTTON_RIGHT = 0x400;
constexpr int FOURWHEEL_BUTTON_SPEED = 0x20000;
// The steering counters run from a fresh press (2) to a held key (30).
constexpr int FOURWHEEL_STEER_COUNT_MIN = 2;
constexpr int FOURWHEEL_STEER_COUNT_MAX = 30;
// A side move of 400 or more counts as full: 400 * 0.0025 is 1.
constexpr float FOURWHEEL_SIDEMOVE_SCALE = 0.0025f;
constexpr float FOURWHEEL_MIN_THROTTLE_LIMIT = 0.1f;
// A speed drop (miles per hour) that ends a throttle run.
constexpr int FOURWHEEL_THROTTLE_SPEED_DROP = 10;
constexpr float FOURWHEEL_TURBO_HOLD = 2.75f;
// Speeds (miles per hour) above which the wheels raise dust.
constexpr int FOURWHEEL_DUST_SPEED_GATE = 4;
constexpr float FOURWHEEL_DUST_SPEED_MIN = 5.0f;
// The least upward share of a dust direction before it is normalised.
constexpr float FOURWHEEL_DUST_RISE_MIN = 0.3f;
// One of several objects of one entity, no collisions among them.
constexpr unsigned short FOURWHEEL_PHYSICS_GAME_FLAGS = PHYSGAME_ONE_OF_MANY | PHYSGAME_NO_SELF_COLLISIONS;
constexpr float FOURWHEEL_VIEW_PITCH_START = 10.0f;
constexpr float FOURWHEEL_VIEW_ROLL_START = 5.0f;
constexpr float FOURWHEEL_VIEW_END = 45.0f;
// What the controls read of a vehicle that has no controller: standing still.
const vehicleoperating_t FOURWHEEL_NO_CONTROLLER_STATE{};

// Indexed by the VEHICLE_POSE values, so the order is fixed. Each group of four runs front left,
// front right, rear left, rear right, which lets code add a wheel number to the first pose of a
// group.
const char *const FOURWHEEL_POSE_NAMES[VEHICLE_POSE_COUNT] = {
	"vehicle_wheel_fl_height", "vehicle_wheel_fr_height", "vehicle_wheel_rl_height", "vehicle_wheel_rr_height",
	"vehicle_wheel_fl_spin",   "vehicle_wheel_fr_spin",   "vehicle_wheel_rl_spin",   "vehicle_wheel_rr_spin",
	"vehicle_steer",		   "vehicle_action",		  "vehicle_guage"};

// The wheel attachments, then the points their rays start from.
const char *const FOURWHEEL_WHEEL_ATTACHMENTS[VEHICLE_MAX_WHEELS] = {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"};
const char *const FOURWHEEL_RAY_ATTACHMENTS[VEHICLE_MAX_WHEELS] = {"raytrace_fl", "raytrace_fr", "raytrace_rl",
																	"raytrace_rr"};

// Four consecutive floats or ints as lanes.
template <typename Lanes, typename Element> Lanes LoadPoseLanes(const Element *p)
{
	Lanes lanes;
	// Copies sizeof(lanes) bytes, so the pointer needs no special alignment but must have four
	// elements after it.
	std::memcpy(&lanes, p, sizeof(lanes));
	return lanes;
}

// All ones in the lanes of the wheels in a set (bit n for wheel n), else zero.
StudioPoseLaneMask WheelLanes(unsigned int wheels)
{
	// Comparing lanes gives -1 for true, which is all ones: wheels 0 and 2 (binary 0101) give {-1,
	// 0, -1, 0}.
	const StudioPoseLaneMask BITS = {1, 2, 4, 8};
	return (BITS & static_cast<int>(wheels)) != 0;
}
} // namespace

// What a save keeps. The object pointers, the vehicle record and the pose ranges are not in the
// list; OnRestore takes the record from the controller if one is attached by then.
DATADESC_BEGIN_ROOT(CFourWheelVehiclePhysics)
	DATADESC_MEMBER(m_controls.throttle, FIELD_FLOAT),
	DATADESC_MEMBER(m_controls.steering, FIELD_FLOAT),
	DATADESC_MEMBER(m_controls.brake, FIELD_FLOAT),
	DATADESC_MEMBER(m_controls.boost, FIELD_FLOAT),
	DATADESC_MEMBER(m_controls.handbrake, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_controls.handbrakeLeft, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_controls.handbrakeRight, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_controls.brakepedal, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_controls.bHasBrakePedal, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_nSpeed, FIELD_INTEGER),
	DATADESC_MEMBER(m_nLastSpeed, FIELD_INTEGER),
	DATADESC_MEMBER(m_nRPM, FIELD_INTEGER),
	DATADESC_MEMBER(m_fLastBoost, FIELD_FLOAT),
	DATADESC_MEMBER(m_nBoostTimeLeft, FIELD_INTEGER),
	DATADESC_MEMBER(m_nHasBoost, FIELD_INTEGER),
	DATADESC_MEMBER(m_maxThrottle, FIELD_FLOAT),
	DATADESC_MEMBER(m_flMaxRevThrottle, FIELD_FLOAT),
	DATADESC_MEMBER(m_flThrottleReduction, FIELD_FLOAT),
	DATADESC_MEMBER(m_flMaxSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(m_actionSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(m_wheelCount, FIELD_INTEGER),
	DATADESC_ARRAY(m_wheelPosition, FIELD_VECTOR, VEHICLE_MAX_WHEELS),
	DATADESC_ARRAY(m_wheelRotation, FIELD_VECTOR, VEHICLE_MAX_WHEELS),
	DATADESC_ARRAY(m_wheelBaseHeight, FIELD_FLOAT, VEHICLE_MAX_WHEELS),
	DATADESC_ARRAY(m_wheelTotalHeight, FIELD_FLOAT, VEHICLE_MAX_WHEELS),
	DATADESC_ARRAY(m_poseParameters, FIELD_INTEGER, VEHICLE_POSE_SLOTS),
	DATADESC_MEMBER(m_actionValue, FIELD_FLOAT),
	DATADESC_KEY(m_actionScale, FIELD_FLOAT, "actionScale"),
	DATADESC_MEMBER(m_debugRadius, FIELD_FLOAT),
	DATADESC_MEMBER(m_throttleRate, FIELD_FLOAT),
	DATADESC_MEMBER(m_throttleStartTime, FIELD_TIME),
	DATADESC_MEMBER(m_throttleActiveTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_turboTimer, FIELD_TIME),
	DATADESC_MEMBER(m_flVehicleVolume, FIELD_FLOAT),
	DATADESC_MEMBER(m_bIsOn, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bLastThrottle, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bLastBoost, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bLastSkid, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_nTurnLeftCount, FIELD_INTEGER),
	DATADESC_MEMBER(m_nTurnRightCount, FIELD_INTEGER),
DATADESC_END(CFourWheelVehiclePhysics)

float RemapAngleRange(float flStart, float flEnd, float flAngle)
{
	// Small tilts vanish, large ones pass unchanged, and a smooth curve joins the two without a
	// jump at either end. With a start of 10 and an end of 45, an angle of 27.5 gives t = 0.5 and
	// a result of 22.5, while 45 gives 45. The sign is put back at the end, so both directions
	// behave alike.
	const float angle = NormalizeAngle(flAngle);
	const float magnitude = std::fabs(angle);
	if (magnitude < flStart)
		return 0.0f;
	if (magnitude > flEnd)
		return angle;
	const float t = (magnitude - flStart) / (flEnd - flStart);
	const float remapped = flEnd * (3.0f * t * t - 2.0f * t * t * t);
	return angle < 0.0f ? -remapped : remapped;
}

CFourWheelVehiclePhysics::CFourWheelVehiclePhysics(CBaseAnimating *pOuter) : m_pOuter(pOuter)
{
	for (int i = 0; i < VEHICLE_MAX_WHEELS; ++i)
	{
		m_wheelPosition[i] = Vector(0.0f, 0.0f, 0.0f);
		m_wheelRotation[i] = QAngle(0.0f, 0.0f, 0.0f);
	}
}

CFourWheelVehiclePhysics::~CFourWheelVehiclePhysics()
{
	// The environment that made the controller has to destroy it, so nothing is done once physenv
	// is gone. The wheel pointers are not released here.
	if (m_pVehicle && physenv)
		physenv->DestroyVehicleController(m_pVehicle);
}

void CFourWheelVehiclePhysics::SetOuter(CBaseAnimating *pOuter, CBaseServerVehicle *pServerVehicle)
{
	m_pOuter = pOuter;
	m_pOuterServerVehicle = pServerVehicle;
}

void CFourWheelVehiclePhysics::Spawn()
{
	m_actionValue = 0.0f;
	m_actionSpeed = 0.0f;
	m_bIsOn = false;
	m_controls.handbrake = false;
	m_controls.handbrakeLeft = false;
	m_controls.handbrakeRight = false;
	// With a brake pedal, the key against the direction of travel brakes before it drives, and the
	// jump key works the handbrake. Without one neither happens.
	m_controls.bHasBrakePedal = true;
	m_maxThrottle = 1.0f;
	// Reverse throttle is negative throughout, so its limit is the mirror of m_maxThrottle.
	m_flMaxRevThrottle = -1.0f;
	InitializePoseParameters();
}

StudioHeader_t *CFourWheelVehiclePhysics::OuterStudioHeader() const
{
	return m_pOuter ? m_pOuter->GetStudioHeader() : nullptr;
}

bool CFourWheelVehiclePhysics::PoseRangeRead(const StudioHeader_t *pStudioHdr, int pose, int model)
{
	const int index = m_poseParameters[pose];
	// A negative index means that the model has no such parameter, so there is nothing to read or
	// set.
	if (index < 0)
		return false;
	// The range read before serves while the owner keeps its model and the parameter its index.
	const bool bRangeRead = m_poseRangeIndex[pose] == index && m_nPoseRangeModel == model;
	return bRangeRead || ReadPoseRange(pStudioHdr, pose);
}

StudioPoseParam_t CFourWheelVehiclePhysics::PoseRange(int pose) const
{
	// Puts one range back together from the three arrays. They are kept apart so that EncodePoses
	// can load four neighbouring values at once. The result means something only after
	// PoseRangeRead has returned true for the pose.
	StudioPoseParam_t range{};
	range.m_flStart = m_poseRangeStart[pose];
	range.m_flEnd = m_poseRangeEnd[pose];
	range.m_flLoop = m_poseRangeLoop[pose];
	return range;
}

void CFourWheelVehiclePhysics::SetPose(const StudioHeader_t *pStudioHdr, int pose, float flValue)
{
	// The overload below uses m_pOuter without a test, so the check for an owner belongs here.
	if (m_pOuter)
		SetPose(pStudioHdr, pose, m_pOuter->GetModelIndex(), flValue);
}

void CFourWheelVehiclePhysics::SetPose(const StudioHeader_t *pStudioHdr, int pose, int model, float flValue)
{
	// A parameter that is missing, or whose range cannot be read, is skipped quietly; a model need
	// not have all the poses.
	if (!PoseRangeRead(pStudioHdr, pose, model))
		return;
	float encoded = 0.0f;
	Studio_EncodePoseValue(PoseRange(pose), flValue, encoded);
	m_pOuter->SetPoseParameterEncoded(m_poseParameters[pose], encoded);
}

// Out of line: a pose set each tick finds its range read already.
[[gnu::noinline]] bool CFourWheelVehiclePhysics::ReadPoseRange(const StudioHeader_t *pStudioHdr, int pose)
{
	const int model = m_pOuter->GetModelIndex();
	// Ranges belong to one model. When the owner's model changes, all of them are dropped at once,
	// and each is read again when its pose is next needed.
	if (model != m_nPoseRangeModel)
	{
		m_nPoseRangeModel = model;
		std::fill(std::begin(m_poseRangeIndex), std::end(m_poseRangeIndex), -1);
	}
	// Callers may pass null to put off fetching the header until a range really has to be read.
	if (!pStudioHdr)
		pStudioHdr = OuterStudioHeader();
	const int index = m_poseParameters[pose];
	StudioPoseParam_t range;
	// On failure the stored index stays as it was, so the range is not taken as read and the next
	// set tries again.
	if (!pStudioHdr || !m_pOuter->GetPoseParameterDesc(*pStudioHdr, index, range))
		return false;
	m_poseRangeStart[pose] = range.m_flStart;
	m_poseRangeEnd[pose] = range.m_flEnd;
	m_poseRangeLoop[pose] = range.m_flLoop;
	m_poseRangeIndex[pose] = index;
	return true;
}

StudioPoseLaneMask CFourWheelVehiclePhysics::PoseRangesRead(int first, int model) const
{
	// The ranges held are for another model, so no lane counts as read.
	if (model != m_nPoseRangeModel)
		return StudioPoseLaneMask{};
	// A missing parameter is -1 in both arrays and so compares as read. Callers must therefore
	// mask out negative indices themselves, as both callers of PosesWithRanges do before passing
	// their lanes.
	return LoadPoseLanes<StudioPoseLaneMask>(&m_poseRangeIndex[first]) ==
		   LoadPoseLanes<StudioPoseLaneMask>(&m_poseParameters[first]);
}

StudioPoseLaneMask CFourWheelVehiclePhysics::PosesWithRanges(int first, StudioPoseLaneMask poses, int model)
{
	StudioPoseLaneMask read = PoseRangesRead(first, model);
	// Only the wanted lanes without a range are read, and then the test is made again. A lane
	// whose range still cannot be read drops out of the result, so its pose is left alone.
	if (Studio_AnyPoseLane(poses & ~read))
	{
		ReadPoseRanges(first, poses & ~read, model);
		read = PoseRangesRead(first, model);
	}
	return poses & read;
}

StudioPoseLanes CFourWheelVehiclePhysics::EncodePoses(int first, StudioPoseLanes values) const
{
	// Encodes all four lanes, wanted or not. Codes from lanes without a valid range carry no
	// meaning; the callers send them to index -1.
	return Studio_EncodePoseValues(values, LoadPoseLanes<StudioPoseLanes>(&m_poseRangeStart[first]),
								   LoadPoseLanes<StudioPoseLanes>(&m_poseRangeEnd[first]),
								   LoadPoseLanes<StudioPoseLanes>(&m_poseRangeLoop[first]));
}

void CFourWheelVehiclePhysics::InitializePoseParameters()
{
	if (!m_pOuter)
		return;
	// The indices are looked up again for the current model before any pose is set, as SetPose
	// goes by them.
	for (int pose = 0; pose < VEHICLE_POSE_COUNT; ++pose)
		m_poseParameters[pose] = m_pOuter->FindPoseParameter(FOURWHEEL_POSE_NAMES[pose]);
	StudioHeader_t *pStudioHdr = OuterStudioHeader();
	SetPose(pStudioHdr, VEHICLE_POSE_GAUGE, 0.0f);
	SetPose(pStudioHdr, VEHICLE_POSE_STEER, 0.0f);
	for (int wheel = 0; wheel < VEHICLE_MAX_WHEELS; ++wheel)
		SetPose(pStudioHdr, VEHICLE_POSE_FL_HEIGHT + wheel, 0.0f);
	// Bones worked out before the poses changed would no longer fit them.
	m_pOuter->InvalidateBoneCache();
}

bool CFourWheelVehiclePhysics::Initialize(const char *pszScriptName, unsigned int vehicleType)
{
	if (!m_pOuter)
		return false;
	// The body is built anew below from the script's mass and the model's solid, so one left from
	// before goes first.
	if (m_pOuter->GetPhysicsObject())
		m_pOuter->DestroyPhysicsObject();

	physsoliddesc_t solid;
	// Parsing has to come before the body is made: it fills the solid with the mass and mass
	// centre the body is built from, and m_vehicleParams with what the controller is built from.
	if (!ParseVehicleScript(pszScriptName, solid))
	{
		UTIL_Remove(m_pOuter);
		return false;
	}
	ApplyEngineParameters();

	IPhysicsObject *pBody = m_pOuter->PhysicsInitNormal(SOLIDTYPE_PHYSICS, 0, false, &solid);
	// Without a physics environment there can be no controller. The car stays and the call still
	// succeeds, so other methods have to allow for a null m_pVehicle.
	if (!physenv)
		return true;
	if (pBody)
	{
		// Added to the flags already there, so those the body was given at creation are kept.
		pBody->SetGameFlags(pBody->GetGameFlags() | FOURWHEEL_PHYSICS_GAME_FLAGS);
		AttachController(physenv->CreateVehicleController(pBody, m_vehicleParams, vehicleType, &PhysGameTrace()));
	}
	// A car that could never move (no collision model, or wheels the library
	// refuses) goes, as one whose script cannot be read does.
	if (!m_pVehicle)
	{
		Warning("%s: model \"%s\" and vehicle script \"%s\" give no physics vehicle; removed\n",
				m_pOuter->GetDebugName(), STRING(m_pOuter->GetModelName()), pszScriptName ? pszScriptName : "");
		UTIL_Remove(m_pOuter);
		return false;
	}
	return true;
}

void CFourWheelVehiclePhysics::AttachController(IPhysicsVehicleController *pController)
{
	m_pVehicle = pController;
	// The count and all wheel pointers are cleared before the null test, so a failed creation
	// leaves no wheels from an earlier controller.
	m_wheelCount = 0;
	for (IPhysicsObject *&pWheel : m_pWheels)
		pWheel = nullptr;
	if (!m_pVehicle)
		return;
	// From here on the controller's own record is the one in use. The throttle rate and top speed
	// are derived from it, so they are worked out again.
	m_vehicleParams = m_pVehicle->GetParameters();
	ApplyEngineParameters();
	// The wheel arrays hold VEHICLE_MAX_WHEELS entries, and loops over m_wheelCount rely on this
	// limit.
	m_wheelCount = std::min(m_pVehicle->GetWheelCount(), VEHICLE_MAX_WHEELS);
	for (int i = 0; i < m_wheelCount; ++i)
		m_pWheels[i] = m_pVehicle->GetWheelObject(i);
}

void CFourWheelVehiclePhysics::OnRestore()
{
	// A save holds at most as many wheels as a car has room for.
	m_wheelCount = std::clamp(m_wheelCount, 0, VEHICLE_MAX_WHEELS);
	if (m_pVehicle)
		m_vehicleParams = m_pVehicle->GetParameters();
}

void CFourWheelVehiclePhysics::ApplyEngineParameters()
{
	const float throttleTime = m_vehicleParams.engine.throttleTime;
	// The rate is throttle per second: a throttle time of 0.5 gives 2, or 0.03 in a tick of 0.015
	// seconds. A time of 0 would divide by zero, so it gets a rate high enough to reach full
	// throttle in a single ordinary tick.
	m_throttleRate = throttleTime > 0.0f ? 1.0f / throttleTime : 10000.0f;
	m_flMaxSpeed = m_vehicleParams.engine.maxSpeed;
}

bool CFourWheelVehiclePhysics::ParseVehicleText(const char *pszText, const char *pszName)
{
	if (!physcollision || !pszText)
		return false;
	bool bRead = false;
	IQPhysicsKeyParser *pParser = physcollision->CreateKeyParser(pszText, pszName);
	while (!pParser->IsFinished())
	{
		// Block names match in any case. ReadVehicle stands before the || so that it runs for each
		// vehicle block: after one success the other order would skip the call, the parser would
		// not move on and the loop would not end. One good block is enough for true.
		if (!strcasecmp(pParser->GetCurrentBlockName(), "vehicle"))
			bRead = pParser->ReadVehicle(&m_vehicleParams, nullptr) || bRead;
		else
			pParser->SkipBlock();
	}
	physcollision->DestroyKeyParser(pParser);
	return bRead;
}

bool CFourWheelVehiclePhysics::ParseVehicleScript(const char *pszScriptName, physsoliddesc_t &solid)
{
	int length = 0;
	// A null or empty name takes the same path as a file that cannot be loaded.
	unsigned char *pText = pszScriptName && pszScriptName[0] ? UTIL_LoadFileForMe(pszScriptName, &length) : nullptr;
	if (!pText)
	{
		Warning("Vehicle script \"%s\" cannot be read\n", pszScriptName ? pszScriptName : "");
		return false;
	}
	const bool bRead = ParseVehicleText(reinterpret_cast<const char *>(pText), pszScriptName);
	// Freed before the result is tested, so both outcomes release the text; the parser is done
	// with it by then.
	UTIL_FreeFile(pText);
	if (!bRead)
	{
		Warning("Vehicle script \"%s\" has no usable vehicle block\n", pszScriptName);
		return false;
	}
	m_debugRadius = m_vehicleParams.axles[0].wheel.radius;
	// The positions measured on the model replace the script's, axle by axle, wherever the
	// attachments exist.
	ReadWheelGeometry(m_vehicleParams);

	// The model's solid is read first and the script's values are laid over it, so the script
	// wins.
	PhysModelParseSolid(solid, m_pOuter, m_pOuter->GetModelIndex());
	const Vector &massCenter = m_vehicleParams.body.massCenterOverride;
	// All zeros means no override, so a script cannot ask for a mass centre exactly at the origin
	// this way.
	if (massCenter.x != 0.0f || massCenter.y != 0.0f || massCenter.z != 0.0f)
	{
		solid.massCenterOverride = massCenter;
		// The pointer leads into the solid itself, so the solid must stay where it is until the
		// body is made. A copy would still point at the old one.
		solid.params.pMassCenterOverride = &solid.massCenterOverride;
	}
	if (m_vehicleParams.body.massOverride > 0.0f)
		solid.params.mass = m_vehicleParams.body.massOverride;
	return true;
}

bool CFourWheelVehiclePhysics::LocalAttachment(const char *pszName, Vector &local)
{
	const int attachment = m_pOuter->FindAttachment(pszName);
	Vector world;
	QAngle angles;
	// Returns false, with local untouched, when the model lacks the attachment or its position
	// cannot be had. The attachment comes in world space, and the vehicle record wants it in the
	// owner's frame.
	if (attachment <= 0 || !m_pOuter->GetAttachment(attachment, world, angles))
		return false;
	InverseTransformPoint(world, m_pOuter->EntityToWorldTransform(), local);
	return true;
}

void CFourWheelVehiclePhysics::ReadWheelGeometry(physvehicledesc_t &parameters)
{
	if (!m_pOuter)
		return;
	StudioHeader_t *pStudioHdr = OuterStudioHeader();
	// Moves all four height poses together and then drops the cached bones, since the attachments
	// read next have to show the new pose.
	const auto setHeights = [this, pStudioHdr](float flValue) {
		for (int wheel = 0; wheel < VEHICLE_MAX_WHEELS; ++wheel)
			SetPose(pStudioHdr, VEHICLE_POSE_FL_HEIGHT + wheel, flValue);
		m_pOuter->InvalidateBoneCache();
	};
	// The wheels are measured at both ends of their height pose: at 0 for the base height, then at
	// 1, and the difference is the suspension travel.
	setHeights(0.0f);
	Vector wheels[VEHICLE_MAX_WHEELS];
	bool axleFound[2] = {};
	for (int axle = 0; axle < 2; ++axle)
	{
		// Wheels are numbered in left and right pairs, so axle 1 has wheels 2 and 3.
		const int left = axle * 2;
		const int right = left + 1;
		// An axle missing either attachment keeps the script's values and is passed over in the
		// second measurement too.
		if (!LocalAttachment(FOURWHEEL_WHEEL_ATTACHMENTS[left], wheels[left]) ||
			!LocalAttachment(FOURWHEEL_WHEEL_ATTACHMENTS[right], wheels[right]))
			continue;
		axleFound[axle] = true;
		// The axle's offset is the midpoint and wheelOffset leads from there to the right wheel;
		// the left one is its mirror. Wheels at x = -30 and x = 30 give a middle of 0 and an
		// offset of 30.
		const Vector middle = (wheels[left] + wheels[right]) * 0.5f;
		parameters.axles[axle].offset = middle;
		parameters.axles[axle].wheelOffset = wheels[right] - middle;
		m_wheelBaseHeight[left] = wheels[left].z;
		m_wheelBaseHeight[right] = wheels[right].z;
	}

	setHeights(1.0f);
	for (int axle = 0; axle < 2; ++axle)
	{
		const int left = axle * 2;
		const int right = left + 1;
		Vector dropped[2];
		if (!axleFound[axle] || !LocalAttachment(FOURWHEEL_WHEEL_ATTACHMENTS[left], dropped[0]) ||
			!LocalAttachment(FOURWHEEL_WHEEL_ATTACHMENTS[right], dropped[1]))
			continue;
		// A wheel at height 10 that goes to -2 travels 12. Each wheel keeps its own travel for its
		// pose, but the axle has a single suspension value, taken from the left wheel.
		m_wheelTotalHeight[left] = m_wheelBaseHeight[left] - dropped[0].z;
		m_wheelTotalHeight[right] = m_wheelBaseHeight[right] - dropped[1].z;
		parameters.axles[axle].suspension.travel = m_wheelTotalHeight[left];
	}
	// Back to rest before the ray points are read, and so that the model is not left with its
	// wheels at the other end.
	setHeights(0.0f);

	for (int axle = 0; axle < 2; ++axle)
	{
		Vector rays[2];
		if (!LocalAttachment(FOURWHEEL_RAY_ATTACHMENTS[axle * 2], rays[0]) ||
			!LocalAttachment(FOURWHEEL_RAY_ATTACHMENTS[axle * 2 + 1], rays[1]))
			continue;
		const Vector middle = (rays[0] + rays[1]) * 0.5f;
		parameters.axles[axle].raytraceCenterOffset = middle;
		parameters.axles[axle].raytraceOffset = rays[1] - middle;
	}
}

bool CFourWheelVehiclePhysics::IsEngineDisabled() const
{
	// A car without a controller does not count as disabled, so TurnOn still works for it.
	return m_pVehicle && m_pVehicle->IsEngineDisabled();
}

void CFourWheelVehiclePhysics::SetSteering(float flSteering, float flRate)
{
	// A rate of 0 sets the steering at once; otherwise it moves towards the target by at most the
	// rate.
	if (flRate != 0.0f)
		m_controls.steering = ApproachValue(flSteering, m_controls.steering, flRate);
	else
		m_controls.steering = flSteering;
}

void CFourWheelVehiclePhysics::SetBoost(float flBoost)
{
	if (!IsEngineDisabled())
		m_controls.boost = flBoost;
}

void CFourWheelVehiclePhysics::RemoveThrottleReduction(float flAmount)
{
	// The reduction is a share of the throttle limit and must not go below 0, which would raise
	// the limit above its maximum.
	m_flThrottleReduction = std::max(m_flThrottleReduction - flAmount, 0.0f);
}

void CFourWheelVehiclePhysics::ResetControls()
{
	// The brake pedal is part of the car, not of the controls in use: a car
	// turned off and on again still brakes.
	const bool bHasBrakePedal = m_controls.bHasBrakePedal;
	m_controls = vehiclecontrols_t();
	m_controls.bHasBrakePedal = bHasBrakePedal;
	// A car whose controls are reset is held by the handbrake until the next driver command clears
	// it.
	m_controls.handbrake = true;
}

void CFourWheelVehiclePhysics::TurnOn()
{
	// A second call while the engine runs does nothing, so the start sound does not begin again.
	if (IsEngineDisabled() || m_bIsOn)
		return;
	if (m_pOuterServerVehicle)
		m_pOuterServerVehicle->SoundStart();
	m_bIsOn = true;
}

void CFourWheelVehiclePhysics::TurnOff()
{
	// Comes before the early return on purpose: a car that is already off still drops its controls
	// and gets the handbrake.
	ResetControls();
	if (!m_bIsOn)
		return;
	if (m_pOuterServerVehicle)
		m_pOuterServerVehicle->SoundShutdown(0.0f);
	m_bIsOn = false;
}

void CFourWheelVehiclePhysics::ApproachSteering(float flTarget, float flRate)
{
	SetSteering(flTarget, flRate);
}

void CFourWheelVehiclePhysics::SteerByButtons(bool bLeft)
{
	// References, so that one body serves both sides and the changes land in the members.
	int &held = bLeft ? m_nTurnLeftCount : m_nTurnRightCount;
	int &other = bLeft ? m_nTurnRightCount : m_nTurnLeftCount;
	// The lower limit keeps the logarithm above zero: a count of 1 would give a rate of 0, and 0
	// has no finite logarithm.
	held = std::clamp(held, FOURWHEEL_STEER_COUNT_MIN, FOURWHEEL_STEER_COUNT_MAX);
	// Steering speeds up while the key is held: a count of 2 gives about 1.4 a second and a count
	// of 30 about 6.8. The count grows by one at each command, so how soon the top rate comes
	// depends on the command rate.
	const float rate = 2.0f * std::log(static_cast<float>(held)) * FrameTime();
	ApproachSteering(bLeft ? -1.0f : 1.0f, rate);
	++held;
	// Changing sides starts again at the slow rate.
	other = FOURWHEEL_STEER_COUNT_MIN;
}

void CFourWheelVehiclePhysics::SteerAnalog(float flSideMove)
{
	const float x = std::clamp(std::fabs(flSideMove) * FOURWHEEL_SIDEMOVE_SCALE, 0.0f, 1.0f);
	// The size of the side move takes the place of the hold counter: full deflection gives the
	// same 6.8 a second as a key held to 30, and half gives 2 * ln(15), about 5.4.
	const float rate = 2.0f * std::log(30.0f * x) * FrameTime();
	// A side move too small for a rate (under a thirtieth of full) would
	// steer away from the side asked for: the steering holds instead.
	if (rate >= 0.0f)
		ApproachSteering(flSideMove < 0.0f ? 1.0f : -1.0f, rate);
	m_nTurnLeftCount = FOURWHEEL_STEER_COUNT_MIN;
	m_nTurnRightCount = FOURWHEEL_STEER_COUNT_MIN;
}

void CFourWheelVehiclePhysics::SteerToRest()
{
	// Halving never quite reaches zero, so a small rest is cut off. With a rest factor of 1, full
	// lock passes below 0.001 after ten commands.
	if (std::fabs(m_controls.steering) < 0.001f)
	{
		m_controls.steering = 0.0f;
		return;
	}
	m_nTurnLeftCount = FOURWHEEL_STEER_COUNT_MIN;
	m_nTurnRightCount = FOURWHEEL_STEER_COUNT_MIN;
	// A rest factor of 2 or more would turn the wheels further at each command
	// without end: the steering stays within full lock.
	m_controls.steering = std::clamp(m_controls.steering * 0.5f * m_vehicleParams.steering.restFactor, -1.0f, 1.0f);
}

void CFourWheelVehiclePhysics::UpdateDriverControls(const CUserCmd *pCmd, float flFrameTime)
{
	// Without a command the controls stay as they were and no sound update is sent.
	if (!pCmd)
		return;
	const vehicleoperating_t &operating = m_pVehicle ? m_pVehicle->GetOperatingState() : FOURWHEEL_NO_CONTROLLER_STATE;
	// Standing still counts as moving forward, so the forward key drives off at once instead of
	// braking.
	const bool bMovingForward = operating.speed >= 0.0f;
	const int buttons = pCmd->m_iButtons;

	// Keys win over the side move, and left wins when both keys are down.
	if (buttons & (FOURWHEEL_BUTTON_LEFT | FOURWHEEL_BUTTON_RIGHT))
		SteerByButtons((buttons & FOURWHEEL_BUTTON_LEFT) != 0);
	else if (pCmd->m_flSideMove == 0.0f)
		SteerToRest();
	else
		SteerAnalog(pCmd->m_flSideMove);

	// These hold for one command and are set again below if still asked for. Steering, throttle
	// and brake are not cleared here, because they build up from one command to the next.
	m_controls.boost = 0.0f;
	m_controls.handbrake = false;
	m_controls.handbrakeLeft = false;
	m_controls.handbrakeRight = false;
	m_controls.brakepedal = false;
	bool bThrottleActive = false;
	const float throttleStep = m_throttleRate * flFrameTime;
	// Read only when the brake pedal brakes.
	const auto brakeRate = [flFrameTime] { return r_vehicleBrakeRate.GetFloat() * flFrameTime; };

	if (buttons & FOURWHEEL_BUTTON_FORWARD)
	{
		// Throttle left over from reversing is dropped at once, so the climb starts from 0 and not
		// from the other side.
		if (m_controls.throttle < 0.0f)
			m_controls.throttle = 0.0f;
		// The reduction takes a share of the limit: a maximum of 1 reduced by 0.25 gives 0.75. The
		// limit stays at 0.1 or more, so even a full reduction leaves the car able to creep.
		const float limit =
			std::max(m_maxThrottle - m_maxThrottle * m_flThrottleReduction, FOURWHEEL_MIN_THROTTLE_LIMIT);
		m_controls.throttle = ApproachValue(limit, m_controls.throttle, throttleStep);
		// Rolling backwards with a pedal, the forward key brakes at twice the usual rate and gives
		// no throttle until the speed is no longer negative.
		if (!bMovingForward && m_controls.bHasBrakePedal)
		{
			m_controls.brake = ApproachValue(1.0f, m_controls.brake, brakeRate() * 2.0f);
			m_controls.brakepedal = true;
			m_controls.throttle = 0.0f;
		}
		else
		{
			bThrottleActive = true;
			m_controls.brake = 0.0f;
		}
	}
	else if (buttons & FOURWHEEL_BUTTON_BACK)
	{
		if (m_controls.throttle > 0.0f)
			m_controls.throttle = 0.0f;
		// The same limit with signs turned: -1 reduced by 0.25 gives -0.75, and the min keeps it
		// at -0.1 or beyond.
		const float limit =
			std::min(m_flMaxRevThrottle - m_flMaxRevThrottle * m_flThrottleReduction, -FOURWHEEL_MIN_THROTTLE_LIMIT);
		m_controls.throttle = ApproachValue(limit, m_controls.throttle, throttleStep);
		// The back key slows a car going forward and drives it backwards only once its speed is
		// below 0.
		if (bMovingForward && m_controls.bHasBrakePedal)
		{
			m_controls.brake = ApproachValue(1.0f, m_controls.brake, brakeRate());
			m_controls.brakepedal = true;
			m_controls.throttle = 0.0f;
		}
		else
		{
			bThrottleActive = true;
			m_controls.brake = 0.0f;
		}
	}
	else
	{
		// With neither key down the car coasts: throttle and brake drop at once instead of easing
		// off.
		m_controls.brake = 0.0f;
		m_controls.throttle = 0.0f;
	}

	const bool bEngineDisabled = IsEngineDisabled();
	if ((buttons & FOURWHEEL_BUTTON_SPEED) && !bEngineDisabled)
		m_controls.boost = 1.0f;
	// The handbrake with a steering key also marks that side. Throttle no longer counts as active
	// for the timing and sounds below, though m_controls.throttle keeps the value set above.
	if ((buttons & FOURWHEEL_BUTTON_JUMP) && m_controls.bHasBrakePedal)
	{
		m_controls.handbrake = true;
		if (buttons & FOURWHEEL_BUTTON_LEFT)
			m_controls.handbrakeLeft = true;
		else if (buttons & FOURWHEEL_BUTTON_RIGHT)
			m_controls.handbrakeRight = true;
		bThrottleActive = false;
	}

	// Comes after the key handling so that it overrides it: whatever the keys asked for, a
	// disabled engine gives no throttle and the handbrake is on.
	if (bEngineDisabled)
	{
		m_controls.throttle = 0.0f;
		m_controls.handbrake = true;
		bThrottleActive = false;
	}
	else if (bThrottleActive && m_nSpeed < SaturatedSum(m_nLastSpeed, -FOURWHEEL_THROTTLE_SPEED_DROP))
	{
		// Forgetting the run makes the test below start a new one in the same command. With a last
		// speed of 40, a speed of 29 does this and 30 does not.
		m_bLastThrottle = false;
	}

	if (!m_controls.handbrake && !m_controls.brakepedal && bThrottleActive && !m_bLastThrottle)
	{
		// A run is timed from the first command with active throttle and no brake; later commands
		// of the same run leave the start time alone.
		m_throttleStartTime = CurrentTime();
		m_bLastThrottle = true;
	}
	else if (!bThrottleActive && m_bLastThrottle && !bEngineDisabled)
	{
		// The run ends when the throttle goes inactive, and its length is kept. A disabled engine
		// does not come here, so the run stays open until the engine works again.
		m_bLastThrottle = false;
		m_throttleActiveTime = CurrentTime() - m_throttleStartTime;
	}

	// Only the sound update is left, and it needs the server vehicle.
	if (!m_pOuterServerVehicle)
		return;
	VehicleSoundUpdate params;
	params.frameTime = flFrameTime;
	// The fraction of top speed, 40 of 80 being 0.5. A top speed of 0 gives 0 instead of a
	// division by zero.
	params.speedFraction = m_flMaxSpeed > 0.0f ? std::clamp(m_nSpeed / m_flMaxSpeed, 0.0f, 1.0f) : 0.0f;
	params.worldSpeed = operating.speed;
	params.throttleDown = bThrottleActive;
	// Taken from the throttle and not from the direction of travel, so braking with the back key
	// while rolling forward is not reported as reverse.
	params.reverse = m_controls.throttle < 0.0f;
	params.turbo = operating.isBoosting;
	params.inWater = m_pOuterServerVehicle->IsEngineFlooded();
	params.engineOff = false;
	m_pOuterServerVehicle->SoundUpdate(params);
}

bool CFourWheelVehiclePhysics::Think()
{
	if (!m_pVehicle)
		return false;
	const vehicleoperating_t &operating = m_pVehicle->GetOperatingState();
	// Saved before m_nSpeed changes: UpdateDriverControls compares the two to notice a sudden loss
	// of speed.
	m_nLastSpeed = m_nSpeed;
	// Size only, cut to whole miles per hour, so reversing reads as a positive speed. It is taken
	// before the step and so shows where the last one ended.
	m_nSpeed = FloatToIntTruncated(std::fabs(operating.speed * VEHICLE_MPH_PER_INCH_PER_SECOND));
	m_nRPM = FloatToIntTruncated(operating.engineRPM);
	m_nHasBoost = FloatToIntTruncated(m_vehicleParams.engine.boostCount);

	const float frameTime = FrameTime();
	// The controls take effect here; whatever UpdateDriverControls set since the last think goes
	// in with this step.
	m_pVehicle->Step(frameTime, m_controls);

	// The boost state is read again because the step may have changed it.
	const vehicleoperating_t &after = m_pVehicle->GetOperatingState();
	// A boost marks the flag and sets the timer. The flag stays for at least 2.75 seconds, so a
	// boost that stops and comes back within that time does not restart the timer.
	if (after.isBoosting && !m_bLastBoost)
	{
		m_bLastBoost = true;
		m_turboTimer = CurrentTime() + FOURWHEEL_TURBO_HOLD;
	}
	else if (!after.isBoosting && m_bLastBoost && CurrentTime() >= m_turboTimer)
	{
		m_bLastBoost = false;
	}
	m_fLastBoost = after.isBoosting ? 1.0f : 0.0f;
	m_nBoostTimeLeft = after.boostTimeLeft;

	UpdateSkidAndDust();

	// The action pose's value grows with time and is not wrapped here.
	m_actionValue += frameTime * m_actionScale * m_actionSpeed;
	if (m_pOuter)
		UpdateDrivingPoses();
	// True while the engine is on.
	return m_bIsOn;
}

void CFourWheelVehiclePhysics::UpdateDrivingPoses()
{
	// The steering, action and gauge poses side by side, in the lanes of their
	// slots (the fourth, the spare slot, is never set); the gauge moves only
	// while the engine runs. The ranges read before serve them: the model's
	// header is fetched only to read one again, and its index once for all.
	static_assert(VEHICLE_POSE_ACTION == VEHICLE_POSE_STEER + 1 && VEHICLE_POSE_GAUGE == VEHICLE_POSE_STEER + 2 &&
					  VEHICLE_POSE_STEER + 4 == VEHICLE_POSE_SLOTS,
				  "the driving poses fill the last four slots");
	const int model = m_pOuter->GetModelIndex();
	const StudioPoseLaneMask indices = LoadPoseLanes<StudioPoseLaneMask>(&m_poseParameters[VEHICLE_POSE_STEER]);
	const StudioPoseLaneMask moved = {-1, -1, m_bIsOn ? -1 : 0, 0};
	// Only poses that should move, that the model has and whose range is known are left in the
	// set.
	const StudioPoseLaneMask set = PosesWithRanges(VEHICLE_POSE_STEER, moved & (indices >= 0), model);

	// The steering eases a fifth of the way from where its pose stands.
	float steering = 0.0f;
	// The last value is decoded from the pose itself, so no copy is kept. With the steering held
	// at 1 from a pose of 0, it goes 0.2, 0.36, 0.488. Decoding needs the range, so it is done
	// only when the lane is in the set.
	if (set[0])
		steering = 0.8f * Studio_DecodePoseValue(PoseRange(VEHICLE_POSE_STEER),
												 m_pOuter->GetPoseParameterEncoded(indices[0])) +
				   0.2f * m_controls.steering;
	// The gauge takes hundredths of the speed: 55 miles per hour gives 0.55.
	const StudioPoseLanes values = {steering, m_actionValue, m_nSpeed * 0.01f, 0.0f};
	const StudioPoseLanes codes = EncodePoses(VEHICLE_POSE_STEER, values);
	// A pose left alone goes to index -1, which the owner ignores.
	const StudioPoseLaneMask NONE = {-1, -1, -1, -1};
	const StudioPoseLaneMask targets = set ? indices : NONE;
	const int targetIndices[3] = {targets[0], targets[1], targets[2]};
	const float encoded[3] = {codes[0], codes[1], codes[2]};
	m_pOuter->SetPoseParametersEncoded(targetIndices, encoded, 3);
}

void CFourWheelVehiclePhysics::UpdateSkidAndDust()
{
	IPhysicsObject *pBody = m_pOuter ? m_pOuter->GetPhysicsObject() : nullptr;
	// A body at rest needs no dust or skid work. From here on m_pVehicle is used without a test,
	// which Think has already made.
	if (!pBody || pBody->IsAsleep())
		return;
	const bool bSkidding = m_pVehicle->GetOperatingState().isSkidding && m_bIsOn;
	if (bSkidding)
	{
		// The skid sound is started only on the change into a skid and stopped on the change out
		// of it, not at each think.
		if (!m_bLastSkid && m_pOuterServerVehicle)
			m_pOuterServerVehicle->PlaySound(VS_SKID_NORMAL_FRICTION);
		m_bLastSkid = true;
		// Skid dust is at full scale and does not ask for the script's wheelDust. If that is set
		// and the car is fast enough, the code below raises dust a second time in the same think.
		MakeWheelDust(1.0f);
	}
	else if (m_bLastSkid)
	{
		if (m_pOuterServerVehicle)
			m_pOuterServerVehicle->StopSound(VS_SKID_NORMAL_FRICTION);
		m_bLastSkid = false;
	}
	if (m_nSpeed <= FOURWHEEL_DUST_SPEED_GATE || !m_vehicleParams.steering.wheelDust || !m_bIsOn)
		return;
	// One scale for the four wheels, and none of their work when it is 0.
	const float scale = WheelDustScale(static_cast<float>(m_nSpeed));
	if (scale <= 0.0f)
		return;
	MakeWheelDust(scale);
}

float CFourWheelVehiclePhysics::WheelDustScale(float flSpeed) const
{
	// Keeps the divisor below above zero.
	if (m_flMaxSpeed <= FOURWHEEL_DUST_SPEED_MIN)
		return 0.0f;
	// Rises evenly from 0 at 5 miles per hour to 1 at top speed: with a top speed of 85, a speed
	// of 45 gives 40 / 80 = 0.5.
	const float scale = (flSpeed - FOURWHEEL_DUST_SPEED_MIN) / (m_flMaxSpeed - FOURWHEEL_DUST_SPEED_MIN);
	return std::clamp(scale, 0.0f, 1.0f);
}

void CFourWheelVehiclePhysics::MakeWheelDust(float flScale)
{
	Vector contacts[VEHICLE_MAX_WHEELS];
	// A bit is set for each wheel on the ground, and contacts is indexed by wheel number.
	const unsigned int touching = m_pVehicle->GetWheelContacts(contacts, m_wheelCount);
	if (!touching)
		return;
	// The wheels' records, sent together: only the contact, the direction and
	// the scale differ, and each run writes all three into every record it
	// sends. The rest of a record keeps its defaults (the dispatch only reads
	// the records), so one set, built once, serves every car.
	static CEffectData s_Dust[VEHICLE_MAX_WHEELS];
	// The touching wheels' contacts, in wheel order.
	int count = 0;
	// Each pass takes the lowest set bit and clears it. Wheels 1 and 3 (binary 1010) fill records
	// 0 and 1, so the records in use are packed at the front.
	for (unsigned int left = touching; left; left &= left - 1)
		s_Dust[count++].m_vOrigin = contacts[std::countr_zero(left)];
	// Drawn in a fixed order, wheel by wheel: the two across, then the rising one.
	static_assert(VEHICLE_MAX_WHEELS == 4, "one row of draw limits a wheel");
	static constexpr float DRAW_MINS[3 * VEHICLE_MAX_WHEELS] = {
		-1.0f, -1.0f, FOURWHEEL_DUST_RISE_MIN, -1.0f, -1.0f, FOURWHEEL_DUST_RISE_MIN,
		-1.0f, -1.0f, FOURWHEEL_DUST_RISE_MIN, -1.0f, -1.0f, FOURWHEEL_DUST_RISE_MIN};
	static constexpr float DRAW_MAXS[3 * VEHICLE_MAX_WHEELS] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
																1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
	float draws[3 * VEHICLE_MAX_WHEELS];
	// Three numbers for each touching wheel, so the amount drawn from the random stream depends on
	// how many touch. The rising part is at least 0.3, so no direction has zero length when it is
	// normalised.
	EngineRandomFloats(draws, DRAW_MINS, DRAW_MAXS, 3 * count);
	Vector directions[VEHICLE_MAX_WHEELS];
	VectorNormalizeEach(draws, directions, count);
	for (int i = 0; i < count; ++i)
	{
		s_Dust[i].m_vNormal = directions[i];
		s_Dust[i].m_flScale = flScale;
	}
	// Only the first count records go out; those behind them may still hold an earlier car's
	// values.
	DispatchEffects("WheelDust", std::span<const CEffectData>(s_Dust, count));
	m_nWheelDustCount += count;
}

void CFourWheelVehiclePhysics::SetWheelHeights(int wheel, float flBase, float flTotal)
{
	// A total of 0 marks a wheel that does not travel, and its height pose is then never set.
	m_wheelBaseHeight[wheel] = flBase;
	m_wheelTotalHeight[wheel] = flTotal;
}

void CFourWheelVehiclePhysics::UpdateWheelPose(int wheel, const Vector &worldPosition, const QAngle &worldAngles)
{
	m_wheelRotation[wheel] = worldAngles;
	m_wheelPosition[wheel] = worldPosition;
	if (!m_pOuter)
		return;
	// The pose code works on four wheels at once, so one wheel is passed in arrays of four. The
	// mask holds only its bit, which keeps the zeros of the others away from their poses.
	Vector centres[VEHICLE_MAX_WHEELS] = {};
	float rolls[VEHICLE_MAX_WHEELS] = {};
	centres[wheel] = worldPosition;
	rolls[wheel] = worldAngles.z;
	UpdateWheelPoseParameters(1u << wheel, centres, rolls);
}

[[gnu::noinline]] void CFourWheelVehiclePhysics::ReadPoseRanges(int first, StudioPoseLaneMask lanes, int model)
{
	for (int lane = 0; lane < 4; ++lane)
	{
		if (lanes[lane])
			PoseRangeRead(nullptr, first + lane, model);
	}
}

// Inline: the ray wheels' poses are set each step.
[[gnu::always_inline]] void CFourWheelVehiclePhysics::UpdateWheelPoseParameters(unsigned int wheels,
																				 const Vector *pCentres,
																				 const float *pRolls)
{
	// Setting poses leaves the owner where it is and its model as it is: both
	// are read once for all wheels.
	const Matrix3x4 &ownerToWorld = m_pOuter->EntityToWorldTransform();
	const int model = m_pOuter->GetModelIndex();
	// The wheels' poses side by side, in lanes. A wheel that does not travel
	// keeps its height parameter where it is; a parameter the model lacks is
	// left out; the others need their ranges read for the model.
	const StudioPoseLaneMask lanes = WheelLanes(wheels);
	const StudioPoseLaneMask heightIndices =
		LoadPoseLanes<StudioPoseLaneMask>(&m_poseParameters[VEHICLE_POSE_FL_HEIGHT]);
	const StudioPoseLaneMask spinIndices = LoadPoseLanes<StudioPoseLaneMask>(&m_poseParameters[VEHICLE_POSE_FL_SPIN]);
	const StudioPoseLanes travel = LoadPoseLanes<StudioPoseLanes>(m_wheelTotalHeight);
	// The travel test also takes out the lanes whose division by travel further down has no usable
	// result.
	const StudioPoseLaneMask heights =
		PosesWithRanges(VEHICLE_POSE_FL_HEIGHT, lanes & (heightIndices >= 0) & (travel != 0.0f), model);
	const StudioPoseLaneMask spins = PosesWithRanges(VEHICLE_POSE_FL_SPIN, lanes & (spinIndices >= 0), model);

	// The four wheels side by side: the heights of their centres in the
	// owner's frame (InverseTransformPoint's third row), over their travel,
	// and their rolls, each encoded in its parameter's range.
	const float *pMatrix = ownerToWorld.Base();
	// Turned from one vector per wheel to one lane set per axis, so that a single expression
	// serves all four wheels.
	const StudioPoseLanes x = {pCentres[0].x, pCentres[1].x, pCentres[2].x, pCentres[3].x};
	const StudioPoseLanes y = {pCentres[0].y, pCentres[1].y, pCentres[2].y, pCentres[3].y};
	const StudioPoseLanes z = {pCentres[0].z, pCentres[1].z, pCentres[2].z, pCentres[3].z};
	// Elements 3, 7 and 11 are the owner's position, and 2, 6 and 10 its up axis in the world. The
	// product of the offset with that axis is the centre's height in the owner's frame.
	const StudioPoseLanes localZ =
		(x - pMatrix[3]) * pMatrix[2] + (y - pMatrix[7]) * pMatrix[6] + (z - pMatrix[11]) * pMatrix[10];
	// The share of the travel used: a base height of 10, a centre at 4 and a travel of 12 give
	// 0.5. At the base height it is 0, which matches the poses ReadWheelGeometry measured from.
	const StudioPoseLanes heightValues = (LoadPoseLanes<StudioPoseLanes>(m_wheelBaseHeight) - localZ) / travel;
	const StudioPoseLanes heightCodes = EncodePoses(VEHICLE_POSE_FL_HEIGHT, heightValues);
	const StudioPoseLanes spinCodes = EncodePoses(VEHICLE_POSE_FL_SPIN, -LoadPoseLanes<StudioPoseLanes>(pRolls));
	// A pose left alone goes to index -1, which the owner ignores.
	const StudioPoseLaneMask NONE = {-1, -1, -1, -1};
	const StudioPoseLaneMask heightTargets = heights ? heightIndices : NONE;
	const StudioPoseLaneMask spinTargets = spins ? spinIndices : NONE;
	// Stored wheel by wheel, its height, then its spin.
	int indices[2 * VEHICLE_MAX_WHEELS];
	float encoded[2 * VEHICLE_MAX_WHEELS];
	for (int wheel = 0; wheel < VEHICLE_MAX_WHEELS; ++wheel)
	{
		// The index and code arrays have to keep the same order, as entry n of one belongs to
		// entry n of the other.
		indices[2 * wheel] = heightTargets[wheel];
		encoded[2 * wheel] = heightCodes[wheel];
		indices[2 * wheel + 1] = spinTargets[wheel];
		encoded[2 * wheel + 1] = spinCodes[wheel];
	}
	m_pOuter->SetPoseParametersEncoded(indices, encoded, 2 * VEHICLE_MAX_WHEELS);
}

void CFourWheelVehiclePhysics::UpdateRayWheelPoses()
{
	// The library's wheels are rays without bodies: the body's update places
	// them. Their poses need only the centre and the roll, which is all a ray
	// wheel keeps of its angles; the wheels are read in one call.
	Vector centres[VEHICLE_MAX_WHEELS] = {};
	float rolls[VEHICLE_MAX_WHEELS] = {};
	// Only the car's wheels are read: the set holds no wheel past its count.
	unsigned int wheels = m_pVehicle->GetWheelCentresAndRolls(centres, rolls, m_wheelCount);
	for (int wheel = 0; wheel < VEHICLE_MAX_WHEELS; ++wheel)
	{
		// A wheel with a body of its own is taken out of the set; PhysicsObjectUpdate places it
		// from that body.
		if (m_pWheels[wheel])
			wheels &= ~(1u << wheel);
		if (!(wheels & (1u << wheel)))
			continue;
		m_wheelRotation[wheel] = QAngle(0.0f, 0.0f, rolls[wheel]);
		m_wheelPosition[wheel] = centres[wheel];
	}
	UpdateWheelPoseParameters(wheels, centres, rolls);
}

bool CFourWheelVehiclePhysics::PhysicsObjectUpdate(IPhysicsObject *pObject)
{
	if (r_vehicleDrawDebug.GetBool())
		DrawDebugGeometryOverlays();
	if (!pObject)
		return false;
	// The car's own body gives true, and wheels or unknown objects give false. The body's update
	// also places the ray wheels, which get no update of their own.
	if (m_pOuter && pObject == m_pOuter->GetPhysicsObject())
	{
		if (m_pVehicle)
			UpdateRayWheelPoses();
		return true;
	}
	for (int wheel = 0; wheel < m_wheelCount; ++wheel)
	{
		if (m_pWheels[wheel] != pObject)
			continue;
		Vector origin;
		QAngle angles;
		// Wheels with bodies report one at a time, so just this wheel's pose is set from where its
		// body now stands.
		pObject->GetPosition(&origin, &angles);
		UpdateWheelPose(wheel, origin, angles);
		return false;
	}
	return false;
}

void CFourWheelVehiclePhysics::Teleport(const Matrix3x4 &relativeTransform)
{
	// Moves only the wheels' bodies; the car's own body is not touched here. Ray wheels have none
	// and are skipped.
	for (int wheel = 0; wheel < m_wheelCount; ++wheel)
	{
		if (!m_pWheels[wheel])
			continue;
		Matrix3x4 current;
		Matrix3x4 moved;
		m_pWheels[wheel]->GetPositionMatrix(&current);
		// The relative transform goes on the left, so it is applied in world space to the wheel's
		// present place, and wheels keep their positions relative to each other.
		ConcatMatrices3x4(relativeTransform, current, moved);
		Vector origin;
		QAngle angles;
		Matrix3x4ToAngles(moved, angles);
		GetMatrixColumn(moved, 3, origin);
		m_pWheels[wheel]->SetPosition(origin, angles, true);
	}
}

int CFourWheelVehiclePhysics::GetPhysicsObjectList(IPhysicsObject **pList, int capacity)
{
	int count = 0;
	IPhysicsObject *pBody = m_pOuter ? m_pOuter->GetPhysicsObject() : nullptr;
	// The body, if there is one, comes first and the wheels follow in order. Missing wheels leave
	// no gaps, and objects past the capacity are left out without notice, so the count returned is
	// what was written.
	if (pBody && count < capacity)
		pList[count++] = pBody;
	for (int wheel = 0; wheel < m_wheelCount && count < capacity; ++wheel)
	{
		if (m_pWheels[wheel])
			pList[count++] = m_pWheels[wheel];
	}
	return count;
}

void CFourWheelVehiclePhysics::GetVehicleViewPosition(const char *pszAttachment, float flViewScale, Vector *pOrigin,
													  QAngle *pAngles)
{
	// The angles are read as well as written: they come in as the player's view in the world and
	// go out corrected.
	if (!m_pOuter || !pOrigin || !pAngles)
		return;
	Vector eyes;
	QAngle eyeAngles;
	m_pOuter->GetAttachmentByName(pszAttachment, eyes, eyeAngles);
	Matrix3x4 eyeRotation;
	// Taken before the damping, so that the player's look is measured against the true attachment
	// and not the smoothed one.
	AnglesToMatrix3x4(eyeAngles, eyeRotation);
	auto *pVehicle = dynamic_cast<CPropVehicle *>(m_pOuter);
	if (r_VehicleViewDampen.GetInt() != 0 && pVehicle)
		pVehicle->DampenEyePosition(eyes, eyeAngles);

	Matrix3x4 inverseEyeRotation;
	Matrix3x4 playerRotation;
	Matrix3x4 local;
	// The inverse eye rotation times the player's rotation is the look relative to the seat, which
	// is put on top of the calmed eyes below.
	InvertMatrix3x4(eyeRotation, inverseEyeRotation);
	AnglesToMatrix3x4(*pAngles, playerRotation);
	ConcatMatrices3x4(inverseEyeRotation, playerRotation, local);

	// Only pitch and roll are calmed; yaw passes through, so the view still turns with the car. At
	// a scale of 1, pitch below 10 degrees and roll below 5 are removed and 45 or more is kept
	// whole. A larger scale widens the still zone.
	eyeAngles.x = RemapAngleRange(FOURWHEEL_VIEW_PITCH_START * flViewScale, FOURWHEEL_VIEW_END, eyeAngles.x);
	eyeAngles.z = RemapAngleRange(FOURWHEEL_VIEW_ROLL_START * flViewScale, FOURWHEEL_VIEW_END, eyeAngles.z);
	Matrix3x4 eyeTransform;
	Matrix3x4 final;
	AnglesOriginToMatrix3x4(eyeAngles, eyes, eyeTransform);
	// When the remapped eyes equal the original ones, the two rotations cancel and the player's
	// angles come out unchanged.
	ConcatMatrices3x4(eyeTransform, local, final);
	Matrix3x4ToAngles(final, *pAngles);
	GetMatrixColumn(final, 3, *pOrigin);
}

void CFourWheelVehiclePhysics::DrawDebugGeometryOverlays()
{
	if (!m_pOuter)
		return;
	const Vector radius(m_debugRadius, m_debugRadius, m_debugRadius);
	for (int wheel = 0; wheel < m_wheelCount; ++wheel)
	{
		// The stored position is drawn beside the body's current one, so the two boxes part when
		// the stored one lags behind.
		DebugDrawBox(m_wheelPosition[wheel], -radius, radius, 0, 255, 45, 0, 0.0f);
		if (m_pWheels[wheel])
		{
			Vector origin;
			QAngle angles;
			m_pWheels[wheel]->GetPosition(&origin, &angles);
			DebugDrawBox(origin, -radius, radius, 0, 255, 45, 0, 0.0f);
		}
	}
	IPhysicsObject *pBody = m_pOuter->GetPhysicsObject();
	if (!pBody)
		return;
	Vector bodyOrigin;
	QAngle bodyAngles;
	pBody->GetPosition(&bodyOrigin, &bodyAngles);
	DebugDrawBox(bodyOrigin, Vector(-5, -5, -5), Vector(5, 5, 5), 255, 0, 0, 0, 0.0f);
	const Matrix3x4 &toWorld = m_pOuter->EntityToWorldTransform();
	// Bounded by the array as well as by the record's own count, so a count that is too large
	// cannot read past the axles.
	for (int axle = 0; axle < m_vehicleParams.axleCount && axle < PHYS_VEHICLE_MAX_AXLES; ++axle)
	{
		const physvehicleaxle_t &params = m_vehicleParams.axles[axle];
		Vector axlePoint;
		TransformPoint(params.offset, toWorld, axlePoint);
		DebugDrawBox(axlePoint, Vector(-3, -3, -3), Vector(3, 3, 3), 0, 255, 0, 0, 0.0f);
		const float wheelRadius = params.wheel.radius;
		const Vector wheelBox(wheelRadius, wheelRadius, wheelRadius);
		// Left and then right, mirrored about the axle's middle as ReadWheelGeometry stores them.
		const Vector sides[2] = {params.offset - params.wheelOffset, params.offset + params.wheelOffset};
		for (const Vector &side : sides)
		{
			Vector top;
			Vector bottom;
			TransformPoint(side, toWorld, top);
			// The full travel is taken off in the owner's frame before the transform, so the line
			// leans with the car. The box at its lower end shows the wheel fully dropped.
			TransformPoint(side - Vector(0.0f, 0.0f, params.suspension.travel), toWorld, bottom);
			DebugDrawBox(bottom, -wheelBox, wheelBox, 0, 0, 255, 0, 0.0f);
			DebugDrawLine(top, bottom, 255, 255, 0, true, 0.0f);
		}
	}
}

int CFourWheelVehiclePhysics::DrawDebugTextOverlays(int line)
{
	// The caller's line number comes back unchanged, since nothing was drawn.
	if (!m_pVehicle || !m_pOuter)
		return line;
	const vehicleoperating_t &operating = m_pVehicle->GetOperatingState();
	char text[256];
	std::snprintf(text, sizeof(text), "Speed %.1f  T/S/B (%.0f/%.0f/%.1f)", operating.speed, m_controls.throttle,
				  m_controls.steering, m_controls.brake);
	// Each text takes one line, and the return value is the next free one, so callers can carry on
	// below it. The same text also goes to the console, both parts on one line.
	DebugDrawEntityText(m_pOuter->entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	Msg("%s", text);
	std::snprintf(text, sizeof(text), "Gear: %d, RPM %4d", operating.gear, FloatToIntTruncated(operating.engineRPM));
	DebugDrawEntityText(m_pOuter->entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	Msg(" %s\n", text);
	return line;
}
