// The key blocks of the physics library's collision texts and vehicle scripts:
// the records a block is read into, the game's key handler and the key parser
// that walks a text block by block. The text's form is described in
// game/models/README.md ("Collision text").
#pragma once

#include "interfaces/iqphysics.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/vector.h"

// Longest name a solid or fluid record keeps, with its terminating zero.
constexpr int PHYS_KEY_NAME_SIZE = 512;
// Entries of a world's material table: a face's material number indexes it
// and the entry is a surface-property index.
constexpr int PHYS_MATERIAL_TABLE_SIZE = 128;

// The parameters every physics object is made with.
struct physobjectparams_t
{
	// Overrides the centre of mass (object space) when not null.
	Vector *pMassCenterOverride = nullptr;
	float mass = 1.0f;
	float inertia = 1.0f;
	float damping = 0.1f;
	float rotdamping = 0.1f;
	float rotInertiaLimit = 0.05f;
	const char *pName = nullptr;
	// The owning entity.
	void *pGameData = nullptr;
	// Cubic inches; 0 lets the library measure the shape.
	float volume = 0.0f;
	float dragCoefficient = 1.0f;
	bool enableCollisions = true;
};

// One "solid" block: which solid of the collision text it describes, its name
// (the bone it rides on), its parent's name, its surface property and the
// parameters its object is made with.
struct physsoliddesc_t
{
	int index = 0;
	char name[PHYS_KEY_NAME_SIZE] = {};
	char parent[PHYS_KEY_NAME_SIZE] = {};
	char surfaceprop[PHYS_KEY_NAME_SIZE] = {};
	Vector massCenterOverride{0.0f, 0.0f, 0.0f};
	physobjectparams_t params;
};

// How a fluid volume pushes and drags what floats in it.
struct physfluidparams_t
{
	// The fluid's surface in the solid's space: normal (x, y, z) and distance.
	float surfacePlane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
	// Inches per second.
	Vector currentVelocity{0.0f, 0.0f, 0.0f};
	float damping = 0.0f;
	float torqueFactor = 0.1f;
	float viscosityFactor = 0.0f;
	// Contents bits of the volume (water, slime, currents).
	int contents = 0;
	void *pGameData = nullptr;
};

// One "fluid" block: the solid that is the fluid's volume, its surface property
// and the fluid's own parameters.
struct physfluiddesc_t
{
	int index = 0;
	char surfaceprop[PHYS_KEY_NAME_SIZE] = {};
	physfluidparams_t params;
};

// One joint of a ragdoll: the child element turns within the axis limits in
// the parent element's frame.
struct ragdolljointdesc_t
{
	jointbreakdesc_t constraint;
	Matrix3x4 constraintToReference{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
	Matrix3x4 constraintToAttached{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
	int parentIndex = -1;
	int childIndex = -1;
	// x, y, z.
	jointaxislimit_t axes[3];
	bool onlyAngularLimits = false;
	bool isActive = true;
	// Kept false.
	bool reservedFlag = false;
};
static_assert(sizeof(jointbreakdesc_t) == 24);
static_assert(sizeof(ragdolljointdesc_t) == 180);

// The most axles, wheels on one axle and forward gears a vehicle block holds.
constexpr int PHYS_VEHICLE_MAX_AXLES = 4;
constexpr int PHYS_VEHICLE_MAX_WHEELS_PER_AXLE = 4;
constexpr int PHYS_VEHICLE_MAX_GEARS = 6;

// The vehicle's body.
struct physvehiclebody_t
{
	// Used instead of the model's centre of mass when any part is not zero.
	Vector massCenterOverride{0.0f, 0.0f, 0.0f};
	// Kilograms; used instead of the model's mass when above 0.
	float massOverride = 0.0f;
	// Extra downward acceleration while on the ground (times gravity).
	float addGravity = 0.0f;
	// Torque that turns a tipped body back upright.
	float uprightTorque = 0.0f;
	// Degrees per second.
	float maxAngularVelocity = 720.0f;
};

// The engine and gear box.
struct physvehicleengine_t
{
	float horsePower = 100.0f;
	// Miles per hour, forward and reverse.
	float maxSpeed = 30.0f;
	float maxReverseSpeed = 10.0f;
	float maxRPM = 4000.0f;
	float axleRatio = 4.0f;
	// Seconds from no throttle to full throttle; 0 for at once.
	float throttleTime = 0.0f;
	bool isAutoTransmission = true;
	int gearCount = 0;
	float gearRatio[PHYS_VEHICLE_MAX_GEARS] = {};
	float shiftUpRPM = 3000.0f;
	float shiftDownRPM = 1500.0f;
	// Boosts available; 0 for none.
	float boostCount = 0.0f;
	float boostForce = 0.0f;
	float boostDuration = 0.0f;
	float boostDelay = 0.0f;
	float boostMaxSpeed = 0.0f;
};

// How the front wheels turn.
struct physvehiclesteering_t
{
	// Degrees of the wheels at full steering, slow and fast.
	float degreesSlow = 30.0f;
	float degreesFast = 15.0f;
	// Miles per hour at which the slow and the fast figure apply.
	float speedSlow = 10.0f;
	float speedFast = 40.0f;
	// How quickly released steering returns to the middle.
	float restFactor = 1.0f;
	// Make dust at the wheels while driving.
	bool wheelDust = false;
};

// One wheel and its tyre.
struct physvehiclewheel_t
{
	// Inches.
	float radius = 16.0f;
	float mass = 20.0f;
	float inertia = 0.5f;
	float damping = 0.0f;
	float rotdamping = 0.0f;
	// Surface-property indices of the tyre rolling, skidding and braking; -1 for
	// none (the library's default).
	int surfaceIndex = -1;
	int skidSurfaceIndex = -1;
	int brakeSurfaceIndex = -1;
};

// The springs between the body and one axle's wheels.
struct physvehiclesuspension_t
{
	float springConstant = 50.0f;
	float springDamping = 1.0f;
	float springDampingCompression = 1.0f;
	float stabilizerConstant = 0.0f;
	// Inches the wheels travel.
	float travel = 8.0f;
	float maxBodyForce = 0.0f;
};

// One axle: where it sits on the body, its wheels and springs, and its share
// of the engine's torque and of the brakes.
struct physvehicleaxle_t
{
	// Body space, inches: the axle's middle, and the right wheel from the middle.
	Vector offset{0.0f, 0.0f, 0.0f};
	Vector wheelOffset{0.0f, 0.0f, 0.0f};
	// The points the wheel rays start from, as the two above.
	Vector raytraceCenterOffset{0.0f, 0.0f, 0.0f};
	Vector raytraceOffset{0.0f, 0.0f, 0.0f};
	physvehiclewheel_t wheel;
	physvehiclesuspension_t suspension;
	float torqueFactor = 0.0f;
	float brakeFactor = 0.0f;
};

// One "vehicle" block of a vehicle script.
struct physvehicledesc_t
{
	int axleCount = 0;
	int wheelsPerAxle = 2;
	physvehiclebody_t body;
	physvehicleengine_t engine;
	physvehiclesteering_t steering;
	physvehicleaxle_t axles[PHYS_VEHICLE_MAX_AXLES];
};

// The game's reader of the keys the library leaves to it. Keys arrive in the
// order written, with their values as text; a key that opens a nested block
// arrives with an empty value before the keys inside that block.
class IQPhysicsKeyHandler
{
public:
	virtual void ParseKeyValue(void *pData, const char *pKey, const char *pValue) = 0;
	// Called once before the keys of a block.
	virtual void SetDefaults(void *pData) = 0;

protected:
	~IQPhysicsKeyHandler() = default;
};

// Walks the top-level blocks of a collision text or a vehicle script. It stands
// at one block; reading or skipping it moves to the next. A broken block is
// reported (text name, line and reason) and refused: a read that refuses it
// returns false and leaves the record as it was.
class IQPhysicsKeyParser
{
public:
	// The current block's name as written (compare without regard to case);
	// empty when finished.
	virtual const char *GetCurrentBlockName() const = 0;
	virtual bool IsFinished() const = 0;

	// Each read first lets the handler (may be null) set its defaults on the
	// record, then reads the library's keys; keys it does not know go to the
	// handler in the order written.
	virtual bool ReadSolid(physsoliddesc_t *pSolid, IQPhysicsKeyHandler *pHandler) = 0;
	virtual bool ReadFluid(physfluiddesc_t *pFluid, IQPhysicsKeyHandler *pHandler) = 0;
	virtual bool ReadRagdollJoint(ragdolljointdesc_t *pJoint, IQPhysicsKeyHandler *pHandler) = 0;
	virtual bool ReadVehicle(physvehicledesc_t *pVehicle, IQPhysicsKeyHandler *pHandler) = 0;
	// Sets the entries the block names in a table of PHYS_MATERIAL_TABLE_SIZE.
	virtual bool ReadMaterialTable(int *pTable) = 0;
	// Hands every key of the block to the handler.
	virtual bool ReadCustom(void *pData, IQPhysicsKeyHandler *pHandler) = 0;
	virtual void SkipBlock() = 0;

protected:
	~IQPhysicsKeyParser() = default;
};
