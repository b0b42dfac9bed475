// The key parser over collision texts and vehicle scripts: block by block, the
// library's keys into their records, the others to the game's handler in the
// order written, and broken blocks refused one by one.
#include "qphysics/text/qphysicskeyparser.h"
#include "support/testsupport.h"

#include "interfaces/iqphysicssurfaceprops.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

namespace
{
// Records every call, with the data pointer it was given.
class CRecordingKeyHandler : public IQPhysicsKeyHandler
{
public:
	// Writes a call down as "key=value". A nested block shows up as its name with an empty value,
	// such as "gear=". Both strings must be non-null, since they are joined into a std::string.
	void ParseKeyValue(void *pData, const char *pKey, const char *pValue) override
	{
		m_Calls.push_back(std::string(pKey) + "=" + pValue);
		m_pLastData = pData;
	}
	// Goes into the same list as the keys, so a test can also see that the defaults were asked for
	// before the first key.
	void SetDefaults(void *pData) override
	{
		m_Calls.emplace_back("defaults");
		m_pLastData = pData;
	}

	std::vector<std::string> m_Calls;
	// Holds the pointer of the latest call only, and stays null until there is one.
	void *m_pLastData = nullptr;
};

// Sets the solid's mass the way the game's solid defaults do.
class CMassDefaults : public IQPhysicsKeyHandler
{
public:
	// Takes "contents" in any case and ignores other keys without a word. A value that is no
	// number becomes 0 through atoi.
	void ParseKeyValue(void *, const char *pKey, const char *pValue) override
	{
		if (!strcasecmp(pKey, "contents"))
			m_nContents = atoi(pValue);
	}
	// The cast is unchecked, so this handler may only be given to ReadSolid, whose record is a
	// physsoliddesc_t. The mass of 85 differs from the record's own 1, which lets a test tell
	// whose default it sees.
	void SetDefaults(void *pData) override
	{
		static_cast<physsoliddesc_t *>(pData)->params.mass = 85.0f;
		m_nContents = 1;
	}

	int m_nContents = 0;
};

// A small surface table for the parser to look names up in. Only the count and the name lookup
// give real answers; the other methods are empty or return null or 0.
class CTwoSurfaces : public IQPhysicsSurfaceProps
{
public:
	int SurfacePropCount() const override { return 3; }
	// The place in the list is the index, so "default" is 0, "rubber" 1 and "water" 2, and the
	// tests below rely on these numbers. Case does not matter. An unknown name such as "tarmac"
	// gives -1, and it is left to the parser to fall back from that.
	int GetSurfaceIndex(const char *pszName) const override
	{
		const char *const names[] = {"default", "rubber", "water"};
		for (int i = 0; i < 3; ++i)
			if (!strcasecmp(pszName, names[i]))
				return i;
		return -1;
	}
	const char *GetPropName(int) const override { return nullptr; }
	void GetPhysicsProperties(int, float *, float *, float *, float *) const override {}
	int ParseSurfaceData(const char *, const char *) override { return 0; }
	const surfaceprops_t *GetSurfaceData(int) const override { return nullptr; }
	const char *GetString(unsigned short) const override { return nullptr; }
	void SetWorldMaterialTable(const int *, int) override {}
	void GetWorldMaterialTable(int *, int) const override {}
};

// Uses the parser up: afterwards it stands at the end of its text. The loop ends only because each
// SkipBlock moves on by one block, and the name is copied before that happens.
std::vector<std::string> BlockNames(CQPhysicsKeyParser &parser)
{
	std::vector<std::string> names;
	while (!parser.IsFinished())
	{
		names.emplace_back(parser.GetCurrentBlockName());
		parser.SkipBlock();
	}
	return names;
}
} // namespace

TEST(QPhysicsKeyParserTest, WalksTheBlocksInOrderAndSkipsThem)
{
	testsupport::CSpewCapture capture;
	// The names come back as written, so "Break" keeps its capital, and an empty block such as the
	// material table still counts as one.
	CQPhysicsKeyParser parser("solid { box 0 0 0 1 1 1 } Break { model a } fluid { index 1 } materialtable { }",
							  "models/test.mdl");
	EXPECT_EQ(BlockNames(parser), (std::vector<std::string>{"solid", "Break", "fluid", "materialtable"}));
	EXPECT_TRUE(parser.IsFinished());
	// At the end the name is an empty string and not null, so callers can compare it without a
	// check.
	EXPECT_STREQ(parser.GetCurrentBlockName(), "");
	physsoliddesc_t solid;
	EXPECT_FALSE(parser.ReadSolid(&solid, nullptr)) << "nothing is left to read";
	// Skipping past the end does nothing and is no fault: the message list stays empty.
	parser.SkipBlock();
	EXPECT_TRUE(parser.Messages().empty());
}

TEST(QPhysicsKeyParserTest, CustomBlocksHandTheirKeysInTheOrderWritten)
{
	// The two "gear" blocks and their repeated "max_speed" show that nothing is merged or
	// overwritten on the way to the handler.
	const char *const script = "vehicle_sounds\n{\n"
							   "\tgear { max_speed 0.3 speed_approach_factor 1.0 }\n"
							   "\tgear { \"max_speed\" \"0.6\" }\n"
							   "\tskid_lowfriction \"Vehicle.Skid\"\n"
							   "\tstate { name SS_IDLE sound \"Engine.Idle\" min_time 0.5 }\n"
							   "\tcrashsound { min_speed 100 sound Crash.Big }\n}\n";
	CQPhysicsKeyParser parser(script, "scripts/vehicles/test.txt");
	CRecordingKeyHandler handler;
	int data = 0;
	ASSERT_STREQ(parser.GetCurrentBlockName(), "vehicle_sounds");
	EXPECT_TRUE(parser.ReadCustom(&data, &handler));
	// Nested blocks arrive flattened: the block's name with an empty value, then its keys. No call
	// marks the end of a block, so "skid_lowfriction" simply follows the second gear's
	// "max_speed", and a handler has to tell from the key itself that the gear is over.
	EXPECT_EQ(handler.m_Calls,
			  (std::vector<std::string>{"defaults", "gear=", "max_speed=0.3", "speed_approach_factor=1.0", "gear=",
										"max_speed=0.6", "skid_lowfriction=Vehicle.Skid", "state=", "name=SS_IDLE",
										"sound=Engine.Idle", "min_time=0.5", "crashsound=", "min_speed=100",
										"sound=Crash.Big"}));
	EXPECT_EQ(handler.m_pLastData, &data);
	EXPECT_TRUE(parser.IsFinished());
}

TEST(QPhysicsKeyParserTest, SolidsTakeTheirKeysOverTheHandlersDefaults)
{
	// Names the mass as well as the handler does, so the order shows: SetDefaults puts 85 into the
	// record first, then the key replaces it with 12.5. Run the other way round, the defaults
	// would wipe out what the text says.
	const char *const text = "solid { index 2 name pelvis parent root surfaceprop flesh mass 12.5 inertia 2 "
							 "damping 0.2 rotdamping 0.3 rotinertialimit 0.4 drag 0.5 volume 100 "
							 "masscenter 1 2 3 contents 8 box -8 -8 -4 8 8 12 collide yes }";
	CQPhysicsKeyParser parser(text, "models/test.mdl");
	physsoliddesc_t solid;
	CMassDefaults defaults;
	ASSERT_TRUE(parser.ReadSolid(&solid, &defaults));
	EXPECT_EQ(solid.index, 2);
	EXPECT_STREQ(solid.name, "pelvis");
	EXPECT_STREQ(solid.parent, "root");
	EXPECT_STREQ(solid.surfaceprop, "flesh");
	EXPECT_EQ(solid.massCenterOverride, Vector(1, 2, 3));
	EXPECT_EQ(solid.params.mass, 12.5f);
	EXPECT_EQ(solid.params.inertia, 2.0f);
	EXPECT_EQ(solid.params.damping, 0.2f);
	EXPECT_EQ(solid.params.rotdamping, 0.3f);
	EXPECT_EQ(solid.params.rotInertiaLimit, 0.4f);
	EXPECT_EQ(solid.params.dragCoefficient, 0.5f);
	EXPECT_EQ(solid.params.volume, 100.0f);
	EXPECT_EQ(defaults.m_nContents, 8) << "keys the library does not know go to the handler";
	EXPECT_TRUE(parser.IsFinished());
}

TEST(QPhysicsKeyParserTest, ASolidWithoutKeysKeepsTheDefaults)
{
	// Neither solid has a "name" or an "index" key: the bone serves as the name and the place
	// among the solids as the number.
	CQPhysicsKeyParser parser("solid { bone pelvis box -8 -8 -4 8 8 12 } solid { bone chest box -9 -6 0 9 6 14 }",
							  "models/characters/biped.mdl");
	physsoliddesc_t pelvis;
	CMassDefaults defaults;
	ASSERT_TRUE(parser.ReadSolid(&pelvis, &defaults));
	EXPECT_EQ(pelvis.index, 0);
	EXPECT_STREQ(pelvis.name, "pelvis");
	EXPECT_STREQ(pelvis.surfaceprop, "");
	// The mass is the handler's. The damping, limit and drag below come from the record itself, as
	// the handler does not touch them.
	EXPECT_EQ(pelvis.params.mass, 85.0f);
	EXPECT_EQ(pelvis.params.damping, 0.1f);
	EXPECT_EQ(pelvis.params.rotInertiaLimit, 0.05f);
	EXPECT_EQ(pelvis.params.dragCoefficient, 1.0f);
	EXPECT_TRUE(pelvis.params.enableCollisions);
	EXPECT_EQ(defaults.m_nContents, 1);
	physsoliddesc_t chest;
	// The count of solids runs on from one read to the next, so the chest is number 1 although its
	// own block says nothing about it.
	ASSERT_TRUE(parser.ReadSolid(&chest, nullptr));
	EXPECT_EQ(chest.index, 1);
	EXPECT_STREQ(chest.name, "chest");
	EXPECT_EQ(chest.params.mass, 1.0f) << "the record's own defaults without a handler";
}

TEST(QPhysicsKeyParserTest, AnOverrideChangesOnlyTheKeysItNames)
{
	// Fills the record with values unlike its defaults, so that any field the reader resets would
	// show. Only the mass may change, from 30 to 10.
	physsoliddesc_t solid;
	solid.index = 4;
	std::strcpy(solid.name, "lid");
	solid.params.mass = 30.0f;
	solid.params.inertia = 3.0f;
	solid.params.enableCollisions = false;
	CQPhysicsKeyParser parser("solid { \"mass\" \"10\" }", "override");
	ASSERT_TRUE(parser.ReadSolid(&solid, nullptr));
	EXPECT_EQ(solid.params.mass, 10.0f);
	EXPECT_EQ(solid.params.inertia, 3.0f);
	EXPECT_EQ(solid.index, 4) << "a solid without pieces takes no number";
	EXPECT_STREQ(solid.name, "lid");
	EXPECT_FALSE(solid.params.enableCollisions);
}

TEST(QPhysicsKeyParserTest, FluidsTakeTheirSolidSurfaceAndParameters)
{
	// The plane is one quoted word of four numbers and the current three bare words; both ways of
	// writing a vector are read.
	CQPhysicsKeyParser parser("fluid { index 3 surfaceprop water surfaceplane \"0 0 1 64\" currentvelocity 10 0 0 "
							  "damping 0.5 torquefactor 0.2 viscosityfactor 0.3 contents 32 game 1 }",
							  "maps/test.map");
	physfluiddesc_t fluid;
	CRecordingKeyHandler handler;
	ASSERT_TRUE(parser.ReadFluid(&fluid, &handler));
	EXPECT_EQ(fluid.index, 3);
	EXPECT_STREQ(fluid.surfaceprop, "water");
	EXPECT_EQ(fluid.params.surfacePlane[2], 1.0f);
	EXPECT_EQ(fluid.params.surfacePlane[3], 64.0f);
	EXPECT_EQ(fluid.params.currentVelocity, Vector(10, 0, 0));
	EXPECT_EQ(fluid.params.damping, 0.5f);
	EXPECT_EQ(fluid.params.torqueFactor, 0.2f);
	EXPECT_EQ(fluid.params.viscosityFactor, 0.3f);
	EXPECT_EQ(fluid.params.contents, 32);
	// In a fluid "contents" belongs to the library and lands in the record, whereas a solid's
	// "contents" goes to the handler. That leaves "game" as the one key passed on.
	EXPECT_EQ(handler.m_Calls, (std::vector<std::string>{"defaults", "game=1"}));
	EXPECT_EQ(handler.m_pLastData, &fluid);
}

TEST(QPhysicsKeyParserTest, RagdollJointsNameTheirElementsByIndexOrSolid)
{
	// The first joint names its solids and the second gives their numbers the other way round.
	// "Pelvis" also differs in case from the solid it means.
	const char *const text = "solid { bone pelvis box -8 -8 -4 8 8 12 } solid { bone chest box -9 -6 0 9 6 14 }\n"
							 "ragdollconstraint { parent Pelvis child chest xmin -30 xmax 30 xfriction 5 "
							 "ymin -10 ymax 20 yfriction 1 zmin -5 zmax 5 zfriction 0.5 }\n"
							 "ragdollconstraint { parent 1 child 0 }\n";
	CQPhysicsKeyParser parser(text, "models/test.mdl");
	// The solids are skipped and not read, yet the joint after them still finds them by name. A
	// caller therefore need not read the solids before the joints.
	parser.SkipBlock();
	parser.SkipBlock();
	ragdolljointdesc_t joint;
	ASSERT_TRUE(parser.ReadRagdollJoint(&joint, nullptr));
	EXPECT_EQ(joint.parentIndex, 0);
	EXPECT_EQ(joint.childIndex, 1);
	// Axes 0, 1 and 2 take the keys that start with x, y and z, and the friction keys end up in
	// torque.
	EXPECT_EQ(joint.axes[0].minRotation, -30.0f);
	EXPECT_EQ(joint.axes[0].maxRotation, 30.0f);
	EXPECT_EQ(joint.axes[0].torque, 5.0f);
	EXPECT_EQ(joint.axes[1].maxRotation, 20.0f);
	EXPECT_EQ(joint.axes[2].torque, 0.5f);
	EXPECT_EQ(joint.axes[2].angularVelocity, 0.0f);
	EXPECT_TRUE(joint.isActive);
	EXPECT_EQ(joint.constraint.strength, 1.0f);
	ragdolljointdesc_t second;
	ASSERT_TRUE(parser.ReadRagdollJoint(&second, nullptr));
	EXPECT_EQ(second.parentIndex, 1);
	EXPECT_EQ(second.childIndex, 0);
	// A joint without limit keys keeps zero limits; nothing carries over from the joint read
	// before it.
	EXPECT_EQ(second.axes[0].maxRotation, 0.0f);
}

TEST(QPhysicsKeyParserTest, MaterialTablesLookTheirSurfacesUp)
{
	CTwoSurfaces surfaces;
	// An entry's value is either a surface name or a plain index. The 7 for entry 5 is taken as it
	// stands, although the surface table here has only three entries.
	CQPhysicsKeyParser parser("materialtable { 0 default 1 Water 2 stone/floor 5 7 }", "maps/test.map", &surfaces);
	int table[PHYS_MATERIAL_TABLE_SIZE] = {};
	// A mark on an entry that the block leaves out, to show that the reader does not clear the
	// table first.
	table[3] = 9;
	ASSERT_TRUE(parser.ReadMaterialTable(table));
	EXPECT_EQ(table[0], 0);
	EXPECT_EQ(table[1], 2);
	EXPECT_EQ(table[2], 0) << "an unknown surface counts as \"default\"";
	EXPECT_EQ(table[3], 9) << "entries the block does not name stay";
	EXPECT_EQ(table[5], 7);
}

TEST(QPhysicsKeyParserTest, VehiclesReadBodyEngineSteeringAndAxles)
{
	// Repeated "gear" keys and "axle" blocks add up in the order written instead of replacing each
	// other. "maxspeed" stands both in the engine and in its boost, and vectors are written quoted
	// as well as bare.
	const char *const script =
		"vehicle\n{\n"
		"\twheelsperaxle 2\n"
		"\tbody { masscenter \"0 10 12\" mass 900 addgravity 0.3 uprighttorque 50 maxangularvelocity 360 }\n"
		"\tengine { horsepower 180 maxspeed 40 maxreversespeed 12 maxrpm 5000 axleratio 4.5 throttletime 1.5\n"
		"\t\tautotransmission 0 gear 2.8 gear 1.9 gear 1.3 shiftuprpm 4000 shiftdownrpm 1800\n"
		"\t\tboost { count 3 force 1.5 duration 2 delay 10 maxspeed 50 } }\n"
		"\tsteering { degreesslow 35 degreesfast 12 speedslow 15 speedfast 45 restfactor 0.8 wheeldust 1 }\n"
		"\taxle { offset 0 40 0 wheeloffset \"32 0 0\" raytracecenter 0 40 8 raytraceoffset 30 0 0 torquefactor 0.6\n"
		"\t\tbrakefactor 0.5 wheel { radius 14 mass 25 inertia 0.6 damping 0.1 rotdamping 0.2 surfaceprop rubber\n"
		"\t\tskidsurfaceprop default brakesurfaceprop tarmac }\n"
		"\t\tsuspension { springconstant 90 springdamping 1.5 springdampingcompression 2 stabilizer 3\n"
		"\t\ttravel 6 maxbodyforce 20 } }\n"
		"\taxle { offset 0 -40 0 wheel { radius 15 } }\n"
		"\tsounds { horn Horn.Honk }\n"
		"}\nvehicle_sounds { }\n";
	CTwoSurfaces surfaces;
	CQPhysicsKeyParser parser(script, "scripts/vehicles/car.txt", &surfaces);
	physvehicledesc_t vehicle;
	CRecordingKeyHandler handler;
	ASSERT_TRUE(parser.ReadVehicle(&vehicle, &handler));
	EXPECT_TRUE(parser.Messages().empty());
	EXPECT_EQ(vehicle.wheelsPerAxle, 2);
	EXPECT_EQ(vehicle.body.massCenterOverride, Vector(0, 10, 12));
	EXPECT_EQ(vehicle.body.massOverride, 900.0f);
	EXPECT_EQ(vehicle.body.maxAngularVelocity, 360.0f);
	EXPECT_EQ(vehicle.engine.horsePower, 180.0f);
	EXPECT_EQ(vehicle.engine.throttleTime, 1.5f);
	EXPECT_FALSE(vehicle.engine.isAutoTransmission);
	// Also guards the index on the next line: with three gears the last ratio, 1.3, is at place 2.
	ASSERT_EQ(vehicle.engine.gearCount, 3);
	EXPECT_EQ(vehicle.engine.gearRatio[2], 1.3f);
	EXPECT_EQ(vehicle.engine.boostCount, 3.0f);
	EXPECT_EQ(vehicle.engine.boostMaxSpeed, 50.0f);
	EXPECT_EQ(vehicle.engine.maxSpeed, 40.0f) << "the boost's top speed is its own";
	EXPECT_EQ(vehicle.steering.restFactor, 0.8f);
	EXPECT_TRUE(vehicle.steering.wheelDust);
	// Has to hold before the axles are looked at, since the checks below would otherwise read
	// entries that were never filled.
	ASSERT_EQ(vehicle.axleCount, 2);
	const physvehicleaxle_t &front = vehicle.axles[0];
	EXPECT_EQ(front.offset, Vector(0, 40, 0));
	EXPECT_EQ(front.wheelOffset, Vector(32, 0, 0));
	EXPECT_EQ(front.raytraceCenterOffset, Vector(0, 40, 8));
	EXPECT_EQ(front.torqueFactor, 0.6f);
	EXPECT_EQ(front.wheel.radius, 14.0f);
	// The tyre's surface names are stored as indices looked up in the table given to the parser:
	// "rubber" is 1 and "default" is 0.
	EXPECT_EQ(front.wheel.surfaceIndex, 1);
	EXPECT_EQ(front.wheel.skidSurfaceIndex, 0);
	EXPECT_EQ(front.wheel.brakeSurfaceIndex, 0) << "an unknown tyre surface counts as \"default\"";
	EXPECT_EQ(front.suspension.travel, 6.0f);
	EXPECT_EQ(front.suspension.maxBodyForce, 20.0f);
	// The second axle names only its radius. Its spring constant of 50 also shows that it does not
	// inherit the 90 of the axle before it.
	EXPECT_EQ(vehicle.axles[1].wheel.radius, 15.0f);
	EXPECT_EQ(vehicle.axles[1].suspension.springConstant, 50.0f) << "an axle's defaults";
	// The parser keeps the blocks it knows to itself. Only the unknown "sounds" block reaches the
	// handler, flattened as in a custom block.
	EXPECT_EQ(handler.m_Calls, (std::vector<std::string>{"defaults", "sounds=", "horn=Horn.Honk"}));
	// Reading the vehicle moves on by exactly one block, so the block behind it is ready to be
	// read next.
	EXPECT_STREQ(parser.GetCurrentBlockName(), "vehicle_sounds");
}

TEST(QPhysicsKeyParserTest, ABrokenBlockIsRefusedAloneAndLeavesItsRecord)
{
	// One broken block and a part of the single message it must give. Its first word decides below
	// which reader gets it.
	struct Case_t
	{
		const char *m_pszText;
		const char *m_pszMessage;
	};
	// Most vehicle rows carry an empty axle, since a vehicle without one is refused for that alone
	// and the fault meant here would not be the one reported. The counts go one over their limits:
	// five axles against 4 and seven gears against 6. The long name is a run of adjacent literals
	// that join into one word of more than 511 digits.
	const Case_t cases[] = {
		{"solid { mass x }", "scripts/test.txt:1: solid: \"mass\" needs a number; block refused"},
		{"solid { name " "\"0123456789012345678901234567890123456789012345678901234567890123456789"
		 "0123456789012345678901234567890123456789012345678901234567890123456789"
		 "0123456789012345678901234567890123456789012345678901234567890123456789"
		 "0123456789012345678901234567890123456789012345678901234567890123456789"
		 "0123456789012345678901234567890123456789012345678901234567890123456789"
		 "0123456789012345678901234567890123456789012345678901234567890123456789"
		 "0123456789012345678901234567890123456789012345678901234567890123456789"
		 "0123456789012345678901234567890123456789012345678901234567890123456789\" }",
		 "is longer than 511 characters"},
		{"fluid { index -2 }", "fluid: \"index\" needs an integer of 0 or more"},
		{"fluid { surfaceplane 0 0 1 }", "fluid: \"surfaceplane\" needs four numbers"},
		{"fluid { damping }", "fluid: \"damping\" needs a number"},
		{"fluid { extra { } }", "fluid: \"extra\" has no value"},
		{"ragdollconstraint { parent wrist }", "\"parent\" needs an element index or the name of a solid"},
		{"ragdollconstraint { child -7 }", "\"child\" needs an element index"},
		{"ragdollconstraint { xmin wide }", "\"xmin\" needs a number"},
		{"materialtable { 128 default }", "materialtable: an entry number from 0 to 127 is expected"},
		{"materialtable { 1 }", "entry 1 has no surface"},
		{"materialtable { 1 -3 }", "a surface index below 0"},
		{"vehicle { }", "vehicle: no axle"},
		{"vehicle { wheelsperaxle 9 axle { } }", "\"wheelsperaxle\" needs an integer from 1 to 4"},
		{"vehicle { axle { } axle { } axle { } axle { } axle { } }", "more than 4 axles"},
		{"vehicle { engine { gear 1 gear 1 gear 1 gear 1 gear 1 gear 1 gear 1 } axle { } }", "more than 6 gears"},
		{"vehicle { body 1 axle { } }", "\"body\" needs a block"},
		{"vehicle { axle { wheel { radius big } } }", "\"radius\" needs a number"},
		{"vehicle { axle { offset 1 2 } }", "\"offset\" needs three numbers"},
		{"vehicle { axle { } horn }", "\"horn\" has no value"},
		{"break { model }", "break: \"model\" has no value"},
		{"break { { } }", "break: a block stands where a key belongs"},
	};
	for (const Case_t &test : cases)
	{
		testsupport::CSpewCapture capture;
		// The sound block behind the broken one shows where the refusal ends.
		const std::string text = std::string(test.m_pszText) + "\nlast { key value }";
		CQPhysicsKeyParser parser(text, "scripts/test.txt");
		// Copied before any read, because reading moves the parser on to the next block.
		const std::string name = parser.GetCurrentBlockName();
		bool read = true;
		// All records are made anew for each case, so whichever one the reader is given starts
		// from its defaults and can be checked for them afterwards.
		physsoliddesc_t solid;
		physfluiddesc_t fluid;
		ragdolljointdesc_t joint;
		physvehicledesc_t vehicle;
		int table[PHYS_MATERIAL_TABLE_SIZE] = {};
		CRecordingKeyHandler handler;
		if (name == "solid")
			read = parser.ReadSolid(&solid, &handler);
		else if (name == "fluid")
			read = parser.ReadFluid(&fluid, &handler);
		else if (name == "ragdollconstraint")
			read = parser.ReadRagdollJoint(&joint, &handler);
		else if (name == "materialtable")
			read = parser.ReadMaterialTable(table);
		else if (name == "vehicle")
			read = parser.ReadVehicle(&vehicle, &handler);
		else
			read = parser.ReadCustom(nullptr, &handler);
		EXPECT_FALSE(read) << test.m_pszText;
		// Not even "defaults" is recorded, so the block is checked to its end before the handler
		// hears of it. In "vehicle { axle { } horn }" the fault is the last word, and still no
		// call was made.
		EXPECT_TRUE(handler.m_Calls.empty()) << test.m_pszText << ": no key reaches the handler";
		ASSERT_EQ(parser.Messages().size(), 1u) << test.m_pszText;
		EXPECT_NE(parser.Messages()[0].find(test.m_pszMessage), std::string::npos)
			<< test.m_pszText << " -> " << parser.Messages()[0];
		EXPECT_NE(capture.Text().find(test.m_pszMessage), std::string::npos) << "printed as a warning";
		// Every record still has its defaults, the one handed to the reader included. The case
		// with five axles leaves a count of 0 and not 4, so nothing is written to the record piece
		// by piece.
		EXPECT_EQ(solid.params.mass, 1.0f);
		EXPECT_EQ(fluid.index, 0);
		EXPECT_EQ(joint.parentIndex, -1);
		EXPECT_EQ(vehicle.axleCount, 0);
		EXPECT_EQ(table[1], 0);
		// The refused read has already moved past its block. A caller that also called SkipBlock
		// after a false result would lose the next one.
		EXPECT_STREQ(parser.GetCurrentBlockName(), "last") << test.m_pszText;
		EXPECT_TRUE(parser.ReadCustom(nullptr, &handler));
		EXPECT_EQ(handler.m_Calls.back(), "key=value");
	}
}

// A text may hold a fault in each of its words (a model's text of stray
// braces, say): its reading tells the first hundred, then one line that more
// follow, however many there are, and still reads the blocks between them.
TEST(QPhysicsKeyParserTest, ATextOfCountlessFaultsTellsAHundredAndThatMoreFollow)
{
	// The fault to repeat, how often, and how many messages must come of it.
	struct Case_t
	{
		const char *m_pszFault;
		size_t m_nCount;
		size_t m_nTold;
	};
	// The rows stand on both sides of the limit. 100 faults give 100 messages; 101 give the same
	// hundred and the closing line, 101 in all; 200000 give no more than that. The last row does
	// the same with a word that has no block.
	const Case_t cases[] = {
		{"}\n", 100, 100},
		{"}\n", 101, 101},
		{"}\n", 200000, 101},
		{"stray\n", 200000, 101},
	};
	for (const Case_t &test : cases)
	{
		SCOPED_TRACE(testing::Message() << test.m_nCount << " x " << test.m_pszFault);
		std::string text;
		for (size_t i = 0; i < test.m_nCount; ++i)
			text += test.m_pszFault;
		text += "last { key value }";
		testsupport::CSpewCapture capture;
		CQPhysicsKeyParser parser(text, "models/faults.mdl");
		// Nothing has been read yet, so the faults between blocks are all told while the parser is
		// being built or moved to its first block.
		EXPECT_EQ(parser.Messages().size(), test.m_nTold);
		// Each message is printed as one line, so counting line ends shows that the printed output
		// is limited along with the list.
		EXPECT_EQ(testsupport::CountOf(capture.Text(), "\n"), test.m_nTold);
		const bool bMore = test.m_nCount > 100;
		// At exactly 100 faults the last message must be an ordinary one: the closing line may
		// appear only when something was really left out.
		EXPECT_EQ(parser.Messages().back().find("more faults follow") != std::string::npos, bMore)
			<< parser.Messages().back();
		// The faults past the limit are passed over silently, but the text is still read to the
		// end, where the one sound block stands.
		EXPECT_STREQ(parser.GetCurrentBlockName(), "last");
		CRecordingKeyHandler handler;
		EXPECT_TRUE(parser.ReadCustom(nullptr, &handler));
		EXPECT_EQ(handler.m_Calls.back(), "key=value");
	}
}
