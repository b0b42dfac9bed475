/*
 * Turns the statements of a vehicle script's block into a physvehicledesc_t by walking nested
 * blocks with cursors. One loop, ReadSection, serves every level: it reads a key, offers it to the
 * section's own handler, and passes what the handler does not know to ReadOther, which stores it
 * for the game. Handlers for sections with blocks inside call ReadSection again on an inner
 * cursor. The number keys come from tables that pair a key with a member of the record. A refusal
 * at any depth travels up as -1 or false and ends the whole read.
 */
#include "qphysics/text/vehicleblock.h"

#include "qphysics/text/keyblockreaders.h"

namespace
{
// Each table pairs a key with a pointer to member, so ReadBlockNumberKey can serve every record
// type. Keys that are not plain numbers, such as "masscenter", have to be matched by the handler
// before it falls back to its table.
const BlockNumberKey_t<physvehiclebody_t> s_VehicleBodyKeys[] = {
	{"mass", &physvehiclebody_t::massOverride},
	{"addgravity", &physvehiclebody_t::addGravity},
	{"uprighttorque", &physvehiclebody_t::uprightTorque},
	{"maxangularvelocity", &physvehiclebody_t::maxAngularVelocity},
};

const BlockNumberKey_t<physvehicleengine_t> s_VehicleEngineKeys[] = {
	{"horsepower", &physvehicleengine_t::horsePower},
	{"maxspeed", &physvehicleengine_t::maxSpeed},
	{"maxreversespeed", &physvehicleengine_t::maxReverseSpeed},
	{"maxrpm", &physvehicleengine_t::maxRPM},
	{"axleratio", &physvehicleengine_t::axleRatio},
	{"throttletime", &physvehicleengine_t::throttleTime},
	{"shiftuprpm", &physvehicleengine_t::shiftUpRPM},
	{"shiftdownrpm", &physvehicleengine_t::shiftDownRPM},
};

// These write into the engine's record too, but stand in a table of their own because "maxspeed"
// means boostMaxSpeed inside "boost" and maxSpeed directly inside "engine".
const BlockNumberKey_t<physvehicleengine_t> s_VehicleBoostKeys[] = {
	{"count", &physvehicleengine_t::boostCount},
	{"force", &physvehicleengine_t::boostForce},
	{"duration", &physvehicleengine_t::boostDuration},
	{"delay", &physvehicleengine_t::boostDelay},
	{"maxspeed", &physvehicleengine_t::boostMaxSpeed},
};

const BlockNumberKey_t<physvehiclesteering_t> s_VehicleSteeringKeys[] = {
	{"degreesslow", &physvehiclesteering_t::degreesSlow},
	{"degreesfast", &physvehiclesteering_t::degreesFast},
	{"speedslow", &physvehiclesteering_t::speedSlow},
	{"speedfast", &physvehiclesteering_t::speedFast},
	{"restfactor", &physvehiclesteering_t::restFactor},
};

const BlockNumberKey_t<physvehicleaxle_t> s_VehicleAxleKeys[] = {
	{"torquefactor", &physvehicleaxle_t::torqueFactor},
	{"brakefactor", &physvehicleaxle_t::brakeFactor},
};

const BlockNumberKey_t<physvehiclewheel_t> s_VehicleWheelKeys[] = {
	{"radius", &physvehiclewheel_t::radius},
	{"mass", &physvehiclewheel_t::mass},
	{"inertia", &physvehiclewheel_t::inertia},
	{"damping", &physvehiclewheel_t::damping},
	{"rotdamping", &physvehiclewheel_t::rotdamping},
};

const BlockNumberKey_t<physvehiclesuspension_t> s_VehicleSuspensionKeys[] = {
	{"springconstant", &physvehiclesuspension_t::springConstant},
	{"springdamping", &physvehiclesuspension_t::springDamping},
	{"springdampingcompression", &physvehiclesuspension_t::springDampingCompression},
	{"stabilizer", &physvehiclesuspension_t::stabilizerConstant},
	{"travel", &physvehiclesuspension_t::travel},
	{"maxbodyforce", &physvehiclesuspension_t::maxBodyForce},
};

// Reads one block of the vehicle: each statement goes to the section's own
// keys first, then becomes a key for the game.
class CVehicleBlockReader
{
public:
	CVehicleBlockReader(CCollisionTextReport &report, const IQPhysicsSurfaceProps *pSurfaceProps,
						physvehicledesc_t &vehicle, BlockKeys_t &other)
		: m_Report(report), m_pSurfaceProps(pSurfaceProps), m_Vehicle(vehicle), m_Other(other)
	{
	}

	bool ReadVehicle(CCollisionBlockCursor cursor);

private:
	bool Refuse(const CCollisionBlockCursor &cursor, const std::string &reason)
	{
		return RefuseBlock(m_Report, cursor, "vehicle", reason);
	}
	// The same, as a statement's result.
	int RefuseKey(const CCollisionBlockCursor &cursor, const std::string &reason)
	{
		// The report is made here and the result becomes -1, so that handlers have one int result
		// for read, unknown and refused.
		Refuse(cursor, reason);
		return -1;
	}
	// For each statement of the block: 1 read, 0 not the section's, -1 refused.
	template <class Section>
	bool ReadSection(CCollisionBlockCursor cursor, Section section);
	int ReadVehicleKey(const std::string &key, CCollisionBlockCursor &cursor);
	int ReadEngineKey(const std::string &key, CCollisionBlockCursor &cursor);
	int ReadAxleKey(physvehicleaxle_t &axle, const std::string &key, CCollisionBlockCursor &cursor);
	int ReadWheelKey(physvehiclewheel_t &wheel, const std::string &key, CCollisionBlockCursor &cursor);
	bool ReadOther(const std::string &key, CCollisionBlockCursor &cursor);

	CCollisionTextReport &m_Report;
	const IQPhysicsSurfaceProps *m_pSurfaceProps;
	physvehicledesc_t &m_Vehicle;
	BlockKeys_t &m_Other;
};

// The cursor is taken by value, so walking the block does not move the caller's. Callers pass the
// inner cursor that ReadBlock filled, while their own goes on with the statement after the block.
template <class Section>
bool CVehicleBlockReader::ReadSection(CCollisionBlockCursor cursor, Section section)
{
	while (!cursor.AtEnd())
	{
		std::string key;
		if (!cursor.ReadWord(key))
			return Refuse(cursor, "a block stands where a key belongs");
		// The handler gets the cursor just behind the key. It must consume the value when it
		// returns 1 and leave the cursor where it was when it returns 0, because ReadOther then
		// reads the same value from there.
		const int result = section(key, cursor);
		if (result < 0)
			return false;
		if (result == 0 && !ReadOther(key, cursor))
			return false;
	}
	return true;
}

// A plain statement becomes one pair. A nested block becomes a pair of its key and an empty value,
// followed in the same list by what CollectBlockKeys finds inside, so an unknown block's key comes
// before its contents.
bool CVehicleBlockReader::ReadOther(const std::string &key, CCollisionBlockCursor &cursor)
{
	if (cursor.NextIsOpen())
	{
		CCollisionBlockCursor inner = cursor;
		cursor.ReadBlock(inner);
		m_Other.emplace_back(key, std::string());
		return CollectBlockKeys(inner, m_Report, "vehicle", m_Other);
	}
	std::string value;
	if (!cursor.ReadWord(value))
		return Refuse(cursor, "\"" + key + "\" has no value");
	m_Other.emplace_back(key, std::move(value));
	return true;
}

bool CVehicleBlockReader::ReadVehicle(CCollisionBlockCursor cursor)
{
	return ReadSection(cursor, [this](const std::string &key, CCollisionBlockCursor &at) {
		return ReadVehicleKey(key, at);
	});
}

// Matches without regard to case. "body", "engine" and "steering" may each come more than once, a
// later block writing over the keys it repeats, while each "axle" adds a new axle.
int CVehicleBlockReader::ReadVehicleKey(const std::string &key, CCollisionBlockCursor &cursor)
{
	const char *pszKey = key.c_str();
	CCollisionBlockCursor inner = cursor;
	if (!strcasecmp(pszKey, "wheelsperaxle"))
	{
		// The number is written straight into the record and its range checked afterwards, so a
		// refused value such as 0 stays there. The record must not be used after a refusal.
		int &wheels = m_Vehicle.wheelsPerAxle;
		if (cursor.ReadInteger(wheels) && wheels >= 1 && wheels <= PHYS_VEHICLE_MAX_WHEELS_PER_AXLE)
			return 1;
		return RefuseKey(cursor, "\"wheelsperaxle\" needs an integer from 1 to " +
									 std::to_string(PHYS_VEHICLE_MAX_WHEELS_PER_AXLE));
	}
	const bool body = !strcasecmp(pszKey, "body");
	const bool engine = !strcasecmp(pszKey, "engine");
	const bool steering = !strcasecmp(pszKey, "steering");
	const bool axle = !strcasecmp(pszKey, "axle");
	// Unknown keys leave before ReadBlock is called, so the cursor still stands at their value
	// when ReadOther takes over.
	if (!body && !engine && !steering && !axle)
		return 0;
	if (!cursor.ReadBlock(inner))
		return RefuseKey(cursor, "\"" + key + "\" needs a block");
	bool read = true;
	if (body)
		read = ReadSection(inner, [this](const std::string &k, CCollisionBlockCursor &at) {
			if (!strcasecmp(k.c_str(), "masscenter"))
				{
				if (at.ReadVector(m_Vehicle.body.massCenterOverride))
					return 1;
				return RefuseKey(at, "\"masscenter\" needs three numbers");
			}
			return ReadBlockNumberKey(s_VehicleBodyKeys, k, at, m_Report, "vehicle", m_Vehicle.body);
		});
	else if (engine)
		read = ReadSection(inner, [this](const std::string &k, CCollisionBlockCursor &at) {
			return ReadEngineKey(k, at);
		});
	else if (steering)
		read = ReadSection(inner, [this](const std::string &k, CCollisionBlockCursor &at) {
			if (!strcasecmp(k.c_str(), "wheeldust"))
			{
				int dust = 0;
				if (!at.ReadInteger(dust))
					return RefuseKey(at, "\"wheeldust\" needs 0 or 1");
				// Whatever integer is not 0 counts as true, so 2 turns the dust on as 1 does.
				m_Vehicle.steering.wheelDust = dust != 0;
				return 1;
			}
			return ReadBlockNumberKey(s_VehicleSteeringKeys, k, at, m_Report, "vehicle", m_Vehicle.steering);
		});
	else
	{
		// The limit is tested before the slot is taken, since axleCount is also the index of the
		// next free axle. The order in the text therefore numbers the axles, and the vehicle
		// controller steers axle 0, the first one written.
		if (m_Vehicle.axleCount >= PHYS_VEHICLE_MAX_AXLES)
			return RefuseKey(cursor, "more than " + std::to_string(PHYS_VEHICLE_MAX_AXLES) + " axles");
		physvehicleaxle_t &current = m_Vehicle.axles[m_Vehicle.axleCount++];
		read = ReadSection(inner, [this, &current](const std::string &k, CCollisionBlockCursor &at) {
			return ReadAxleKey(current, k, at);
		});
	}
	// A failed section has already reported its reason, so only the result is passed up here,
	// without a second report.
	return read ? 1 : -1;
}

int CVehicleBlockReader::ReadEngineKey(const std::string &key, CCollisionBlockCursor &cursor)
{
	physvehicleengine_t &engine = m_Vehicle.engine;
	if (!strcasecmp(key.c_str(), "gear"))
	{
		// This test has to come before the read, which writes directly to gearRatio[gearCount] and
		// would otherwise go past the last gear.
		if (engine.gearCount >= PHYS_VEHICLE_MAX_GEARS)
			return RefuseKey(cursor, "more than " + std::to_string(PHYS_VEHICLE_MAX_GEARS) + " gears");
		if (!cursor.ReadNumber(engine.gearRatio[engine.gearCount]))
			return RefuseKey(cursor, "\"gear\" needs a number");
		// Counted only once its number has been read, so a refused gear is not included. Gears of
		// 3.5 and then 2.1 give gearRatio[0] = 3.5, gearRatio[1] = 2.1 and a gearCount of 2.
		++engine.gearCount;
		return 1;
	}
	if (!strcasecmp(key.c_str(), "autotransmission"))
	{
		int automatic = 0;
		if (!cursor.ReadInteger(automatic))
			return RefuseKey(cursor, "\"autotransmission\" needs 0 or 1");
		engine.isAutoTransmission = automatic != 0;
		return 1;
	}
	if (!strcasecmp(key.c_str(), "boost"))
	{
		CCollisionBlockCursor inner = cursor;
		if (!cursor.ReadBlock(inner))
			return RefuseKey(cursor, "\"boost\" needs a block");
		// The boost keys fill the same engine record as the section around them. A key that the
		// boost table lacks goes to the game's keys, not back to the engine's table.
		const bool read = ReadSection(inner, [this](const std::string &k, CCollisionBlockCursor &at) {
			return ReadBlockNumberKey(s_VehicleBoostKeys, k, at, m_Report, "vehicle", m_Vehicle.engine);
		});
		return read ? 1 : -1;
	}
	return ReadBlockNumberKey(s_VehicleEngineKeys, key, cursor, m_Report, "vehicle", engine);
}

int CVehicleBlockReader::ReadAxleKey(physvehicleaxle_t &axle, const std::string &key, CCollisionBlockCursor &cursor)
{
	const char *pszKey = key.c_str();
	// The four vector keys only choose a target here, so that they share one read and one refusal
	// below. A null target means that the key is none of them.
	Vector *pVector = nullptr;
	if (!strcasecmp(pszKey, "offset"))
		pVector = &axle.offset;
	else if (!strcasecmp(pszKey, "wheeloffset"))
		pVector = &axle.wheelOffset;
	else if (!strcasecmp(pszKey, "raytracecenter"))
		pVector = &axle.raytraceCenterOffset;
	else if (!strcasecmp(pszKey, "raytraceoffset"))
		pVector = &axle.raytraceOffset;
	if (pVector)
		return cursor.ReadVector(*pVector) ? 1 : RefuseKey(cursor, "\"" + key + "\" needs three numbers");
	const bool wheel = !strcasecmp(pszKey, "wheel");
	if (wheel || !strcasecmp(pszKey, "suspension"))
	{
		CCollisionBlockCursor inner = cursor;
		if (!cursor.ReadBlock(inner))
			return RefuseKey(cursor, "\"" + key + "\" needs a block");
		// The wheel and the suspension belong to the axle passed in, so their handlers capture it
		// by reference. That holds because ReadSection calls them only while this method is still
		// running.
		bool read = false;
		if (wheel)
			read = ReadSection(inner, [this, &axle](const std::string &k, CCollisionBlockCursor &at) {
				return ReadWheelKey(axle.wheel, k, at);
			});
		else
			read = ReadSection(inner, [this, &axle](const std::string &k, CCollisionBlockCursor &at) {
				return ReadBlockNumberKey(s_VehicleSuspensionKeys, k, at, m_Report, "vehicle", axle.suspension);
			});
		return read ? 1 : -1;
	}
	return ReadBlockNumberKey(s_VehicleAxleKeys, key, cursor, m_Report, "vehicle", axle);
}

int CVehicleBlockReader::ReadWheelKey(physvehiclewheel_t &wheel, const std::string &key, CCollisionBlockCursor &cursor)
{
	const char *pszKey = key.c_str();
	// Surface names are turned into indices while the text is read, and the record keeps only the
	// int. The other wheel keys are numbers and go through the table.
	int *pSurface = nullptr;
	if (!strcasecmp(pszKey, "surfaceprop"))
		pSurface = &wheel.surfaceIndex;
	else if (!strcasecmp(pszKey, "skidsurfaceprop"))
		pSurface = &wheel.skidSurfaceIndex;
	else if (!strcasecmp(pszKey, "brakesurfaceprop"))
		pSurface = &wheel.brakeSurfaceIndex;
	if (!pSurface)
		return ReadBlockNumberKey(s_VehicleWheelKeys, key, cursor, m_Report, "vehicle", wheel);
	std::string name;
	if (!cursor.ReadWord(name))
		return RefuseKey(cursor, "\"" + key + "\" needs a surface name");
	*pSurface = CollisionSurfaceIndex(m_pSurfaceProps, name);
	return 1;
}
} // namespace

bool ReadVehicleBlock(CCollisionBlockCursor cursor, CCollisionTextReport &report,
					  const IQPhysicsSurfaceProps *pSurfaceProps, physvehicledesc_t &vehicle, BlockKeys_t &other)
{
	// The block lists every axle and gear.
	vehicle.axleCount = 0;
	// Both counts start at 0 because the readers append; without this, the new axles and gears
	// would come after those the caller's record already had. The other fields are not reset, so a
	// key that the block leaves out keeps the value the caller put there.
	vehicle.engine.gearCount = 0;
	return CVehicleBlockReader(report, pSurfaceProps, vehicle, other).ReadVehicle(cursor);
}
