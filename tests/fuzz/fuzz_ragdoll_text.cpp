// Ragdoll collision texts and pose texts: any bytes up to the first NUL read
// as the collision text of a model of six bones build a ragdoll (solids,
// joints, collision rules, animated friction); the bytes after it pose its
// elements as "angleOverride" does; the ragdoll starts, steps, rebuilds its
// bones and is freed, without crashing, hanging or leaving an object or a
// joint behind.
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/ragdolls/ragdollprop.h"
#include "game_shared/physics/ragdoll.h"
#include "game_shared/studio/studioheader.h"
#include "interfaces/iqphysicscollision.h"
#include "modelcompiler/modelcompile.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "qphysics/qphysicsfactory.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Feeds one input to the ragdoll code from building to freeing, and traps when a count is out of
// range or something stays behind. A fixed model is compiled once per process and the physics
// library is bound once; both are then shared by later inputs, so no input may change the model.
// Each input gets its own collision set and environment, and must hand both back, along with the
// global solid pair rules, before the next one runs.
constexpr int FUZZRAGDOLL_STEPS = 2;
constexpr int FUZZRAGDOLL_MODEL_INDEX = 7;

SpewRetval_t FuzzRagdollQuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// Each parent is listed before its children. The chest and leg are rotated, so the bone matrices
// are not plain offsets.
constexpr const char *FUZZRAGDOLL_MODEL =
	"{ \"name\" \"fuzz_ragdoll.mdl\" \"mins\" \"-8 -8 0\" \"maxs\" \"8 8 56\"\n"
	"\"bone\" { \"name\" \"pelvis\" \"position\" \"0 0 28\" }\n"
	"\"bone\" { \"name\" \"chest\" \"parent\" \"pelvis\" \"position\" \"0 0 4\" \"rotation\" \"10 0 0\" }\n"
	"\"bone\" { \"name\" \"head\" \"parent\" \"chest\" \"position\" \"0 0 14\" }\n"
	"\"bone\" { \"name\" \"leg\" \"parent\" \"pelvis\" \"position\" \"0 0 -4\" \"rotation\" \"0 0 30\" }\n"
	"\"bone\" { \"name\" \"arm\" \"parent\" \"chest\" \"position\" \"0 8 10\" }\n"
	"\"bone\" { \"name\" \"hand\" \"parent\" \"arm\" \"position\" \"0 10 0\" } }\n";

// The studio image (records and strings) of the compiled model, kept aligned.
struct FuzzRagdollModel_t
{
	// 64-bit words give the header 8-byte alignment. Header() points into this storage, so
	// refilling it invalidates the pointers taken before.
	std::vector<std::uint64_t> m_Image;
	std::vector<Matrix3x4> m_Bones;
	const StudioHeader_t *Header() const { return reinterpret_cast<const StudioHeader_t *>(m_Image.data()); }
};

// Copies the bytes because the offset need not be aligned. There is no range check: the caller
// must leave four bytes at the offset.
std::uint32_t FuzzRagdollWord(const std::vector<unsigned char> &bytes, size_t offset)
{
	std::uint32_t word = 0;
	std::memcpy(&word, bytes.data() + offset, sizeof(word));
	return word;
}

// The records section and the strings section after it, as the model code reads them.
void FuzzRagdollTakeImage(const std::vector<unsigned char> &file, FuzzRagdollModel_t &model)
{
	// The section count is at byte 12 and the table starts at byte 16, with 16 bytes a row: kind,
	// offset and size come first. Row 2 is therefore at byte 48.
	const std::uint32_t sections = FuzzRagdollWord(file, 12);
	size_t start = 0;
	size_t end = 0;
	for (std::uint32_t i = 0; i < sections; ++i)
	{
		const size_t row = 16 + i * 16;
		const std::uint32_t kind = FuzzRagdollWord(file, row);
		const size_t offset = FuzzRagdollWord(file, row + 4);
		const size_t size = FuzzRagdollWord(file, row + 8);
		if (kind == 1)
			start = offset;
		// Keeps the furthest end of the two kinds, so the rows may come in either order.
		if (kind == 1 || kind == 2)
			end = offset + size > end ? offset + size : end;
	}
	// Rounds up to whole words: 20 bytes take (20 + 7) / 8 = 3 words, the last 4 bytes staying
	// zero. One copy of the whole span keeps the two sections as far apart as in the file.
	model.m_Image.assign((end - start + 7) / 8, 0);
	std::memcpy(model.m_Image.data(), file.data() + start, end - start);
}

const FuzzRagdollModel_t &FuzzRagdollGetModel()
{
	static FuzzRagdollModel_t model;
	// A filled image marks the model as built, so only the first call compiles.
	if (!model.m_Image.empty())
		return model;
	std::vector<unsigned char> file;
	std::string error;
	// The description is fixed, so a failure here never comes from the input.
	if (!CompileModelDescription(FUZZRAGDOLL_MODEL, "fuzz_ragdoll.txt", file, error))
		__builtin_trap();
	FuzzRagdollTakeImage(file, model);
	const StudioHeader_t &header = *model.Header();
	model.m_Bones.resize(header.m_nBones);
	// The header stores pose-to-bone matrices; inverting them gives each bone's own place in the
	// model's rest pose.
	for (int i = 0; i < header.m_nBones; ++i)
		InvertMatrix3x4(header.Bone(i).m_matPoseToBone, model.m_Bones[i]);
	return model;
}

void FuzzRagdollStartLibrary()
{
	if (g_pPhysics)
		return;
	g_pPhysics = static_cast<IQPhysics *>(QPhysicsFactory()(QPHYSICS_INTERFACE_VERSION, nullptr));
	physcollision = static_cast<IQPhysicsCollision *>(QPhysicsFactory()(QPHYSICSCOLLISION_INTERFACE_VERSION, nullptr));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(FuzzRagdollQuietSpew);
	FuzzRagdollStartLibrary();
	const FuzzRagdollModel_t &model = FuzzRagdollGetModel();
	const std::string input(reinterpret_cast<const char *>(pData), size);
	const size_t separator = input.find('\0');
	const std::string text = input.substr(0, separator);
	// Without the test, npos + 1 would wrap to 0 and the whole input would be used as the pose
	// too.
	const std::string pose = separator == std::string::npos ? std::string() : input.substr(separator + 1);
	CPhysCollisionSet *pSet = physcollision->CreateCollisionSet(text.c_str(), "fuzz");
	physenv = g_pPhysics->CreateEnvironment();
	physenv->SetGravity(Vector(0, 0, -600));

	RagdollBuildParams params;
	params.pCollide = pSet;
	params.pStudioHdr = model.Header();
	params.modelIndex = FUZZRAGDOLL_MODEL_INDEX;
	// The same matrices serve as both poses, so the bones show no movement over boneDt.
	params.pPrevBones = model.m_Bones.data();
	params.pCurrentBones = model.m_Bones.data();
	params.boneDt = 0.1f;
	// Gives -1 to 6: a byte of 34 gives 34 % 8 - 1 = 1. The model's bones are 0 to 5, so both ends
	// fall outside them. The byte is also the first of the collision text.
	params.forceBoneIndex = size > 0 ? pData[0] % 8 - 1 : -1;
	params.forceVector = Vector(0.0f, 100.0f, 0.0f);
	params.jointFrictionScale = size > 1 ? static_cast<float>(pData[1] % 4) : 0.0f;
	RagdollObjectList ragdoll;
	if (RagdollBuild(ragdoll, params, physenv))
	{
		// A copy, because the pose is written into it and the shared model must stay as it is.
		std::vector<Matrix3x4> posed = model.m_Bones;
		const int posedCount =
			RagdollApplyPoseString(pose.c_str(), ragdoll, Vector(0.0f, 0.0f, 0.0f), posed.data(), []() {});
		// The number of posed elements may not exceed the number of bytes in the pose text.
		if (posedCount < 0 || static_cast<size_t>(posedCount) > pose.size())
			__builtin_trap();
		RagdollStart(ragdoll, pSet, FUZZRAGDOLL_MODEL_INDEX, true);
		for (int step = 0; step < FUZZRAGDOLL_STEPS; ++step)
			physenv->Simulate(0.015f);
		std::vector<Matrix3x4> bones = model.m_Bones;
		for (int i = 0; i < ragdoll.listCount; ++i)
			RagdollObjectToBoneMatrix(ragdoll, bones.data(), i);
		RagdollAllAsleep(ragdoll);
	}
	// Also runs when the build refused the text, since the list must respect its limit either way.
	int boneIndices[RAGDOLL_MAX_ELEMENTS];
	if (RagdollListBoneIndices(boneIndices, *model.Header(), pSet) > RAGDOLL_MAX_ELEMENTS ||
		ragdoll.listCount > RAGDOLL_MAX_ELEMENTS)
		__builtin_trap();
	// Called after a failed build too, so a half-built ragdoll must also leave both counts at
	// zero. The counts are read while the environment still exists.
	RagdollFreeObjects(ragdoll);
	if (physenv->GetObjectCount() != 0 || physenv->GetConstraintCount() != 0)
		__builtin_trap();
	g_pPhysics->DestroyEnvironment(physenv);
	physenv = nullptr;
	// The pair rules belong to the library, not to the environment, so they would otherwise reach
	// the next input.
	g_pPhysics->DestroyAllSolidPairRules();
	physcollision->DestroyCollisionSet(pSet);
	return 0;
}
