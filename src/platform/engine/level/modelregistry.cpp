/*
 * Gives each model of a level its index and finds it again by name. Reset refills the table in a
 * fixed order, Precache enters what is missing, and both go through Add, which takes the table's
 * current size as the index. Names become map keys through UniformResourceName, so spellings it
 * makes equal share one entry. A studio model that cannot be read still takes an index, with zero
 * bounds, so SetFileSystem has to come before the first studio model is entered.
 */
#include "engine/level/modelregistry.h"

#include "engine/host/gamefiles.h"
#include "engine/level/brushcollision.h"
#include "engine/level/drawnsurfaces.h"
#include "engine/level/resourcename.h"
#include "engine/level/studiomodelloader.h"
#include "modelcompiler/studioimagewriter.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"


namespace
{
constexpr int WORLD_INDEX = 1;
constexpr const char *SPRITE_EXTENSION = ".qmt";

bool EndsWith(const std::string &text, const char *pszEnding)
{
	std::string ending(pszEnding);
	// The size test comes first because the subtraction is unsigned and would wrap for a text
	// shorter than the ending.
	return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Each attachment placed relative to the model's origin: its bone's bind pose
// times its own placement, or only the placed point for a world-aligned one.
std::vector<ModelAttachment_t> ModelAttachments(const StudioHeader_t &header)
{
	std::vector<ModelAttachment_t> attachments;
	for (int i = 0; i < header.m_nAttachments; ++i)
	{
		const StudioAttachment_t &attachment = header.OwnAttachment(i);
		Matrix3x4 boneToModel;
		// The stored matrix takes model space to the bone, so its inverse places the bone in the
		// model.
		InvertMatrix3x4(header.Bone(attachment.m_nBone).m_matPoseToBone, boneToModel);
		ModelAttachment_t placed{attachment.Name(), {}};
		ConcatMatrices3x4(boneToModel, attachment.m_matLocal, placed.m_matLocal);
		if (attachment.m_nFlags & STUDIO_ATTACHMENT_WORLD_AXES)
		{
			// Column 3 is the translation; it is saved first because setting the identity
			// overwrites it.
			Vector origin;
			GetMatrixColumn(placed.m_matLocal, 3, origin);
			SetIdentityMatrix3x4(placed.m_matLocal);
			SetMatrixColumn(origin, 3, placed.m_matLocal);
		}
		attachments.push_back(std::move(placed));
	}
	return attachments;
}
} // namespace

CModelRegistry::CModelRegistry()
{
	Reset(nullptr);
}

void CModelRegistry::Reset(const CLevel *pLevel)
{
	m_Models.clear();
	m_IndexByName.clear();
	if (!pLevel)
	{
		// Slots 0 and 1 stay null, so the first model precached without a level gets index 2.
		m_Models.resize(WORLD_INDEX + 1);
		return;
	}
	// Only the null slot 0 exists now, so the Add below puts the world at index 1.
	m_Models.resize(WORLD_INDEX);

	const CBrushModel &world = pLevel->World();
	// The entry gets the address of the level's own brush model, so the level must outlive these
	// entries.
	Add(modeldata_t{pLevel->WorldModelName(), MODELKIND_BRUSH, world.Mins(), world.Maxs(), &world, {}, nullptr,
					BuildWorldCollision(world).m_KeyText, DrawnSurfaceNames(world)});
	for (const InlineModel_t &inlineModel : pLevel->InlineModels())
	{
		if (!HasRoomFor(inlineModel.m_Name))
			return;
		const CBrushModel &brushes = inlineModel.m_Brushes;
		Add(modeldata_t{inlineModel.m_Name, MODELKIND_BRUSH, brushes.Mins(), brushes.Maxs(), &brushes, {}, nullptr,
						BuildBrushCollision(brushes).m_KeyText, DrawnSurfaceNames(brushes)});
	}
	// The static props' models come with the level, before anything the game precaches.
	for (const StaticProp_t &prop : pLevel->StaticProps())
		Precache(prop.m_ModelName.c_str());
}

int CModelRegistry::Precache(const char *pszName)
{
	if (!pszName || !pszName[0])
		return -1;
	int index = FindIndex(pszName);
	if (index >= 0)
		return index;
	// Brush models enter only through Reset, so a "*" name the lookup missed has nothing to be
	// loaded from.
	if (pszName[0] == '*')
	{
		Warning("Model \"%s\": the level has no such brush model\n", pszName);
		return -1;
	}

	if (!HasRoomFor(pszName))
		return -1;

	const Vector zero(0.0f, 0.0f, 0.0f);
	std::string key = UniformResourceName(pszName);
	if (EndsWith(key, SPRITE_EXTENSION))
		return Add(modeldata_t{pszName, MODELKIND_SPRITE, zero, zero, nullptr, {}, nullptr, {}, {}});

	modeldata_t model{pszName, MODELKIND_STUDIO, zero, zero, nullptr, {}, nullptr, {}, {}};
	ReadStudioDescription(model);
	// Added even when the read failed: a repeated precache then finds the entry and neither reads
	// nor warns again.
	index = Add(std::move(model));
	// Runs after Add so that circular includes end: if model 5 includes 6 and 6 includes 5, the
	// lookup returns 5 at once.
	PrecacheIncludes(index);
	return index;
}

void CModelRegistry::PrecacheIncludes(int index)
{
	// Points at the studio data itself, not at a table slot, so it stays valid while the Precache
	// calls below grow m_Models.
	const CStudioModelData *pStudio = m_Models[index]->m_pStudio.get();
	if (!pStudio)
		return;
	const StudioHeader_t &header = pStudio->Header();
	for (int i = 0; i < header.m_nIncludes; ++i)
		Precache(header.Include(i).FileName());
}

void CModelRegistry::ReadStudioDescription(modeldata_t &model) const
{
	if (!m_pFileSystem)
	{
		Warning("Model \"%s\": no game directory to read it from; it gets empty bounds\n", model.m_Name.c_str());
		return;
	}
	std::string key = UniformResourceName(model.m_Name.c_str());
	if (!StaysInsideDirectory(key, true))
	{
		Warning("Model \"%s\": model names must stay inside the game directory; it gets empty bounds\n",
				model.m_Name.c_str());
		return;
	}
	// Model names match regardless of case: the lower-case file is read first.
	std::string text;
	std::string reason;
	if (!ReadGameFile(m_pFileSystem, key, text, reason) &&
		(key == model.m_Name || !ReadGameFile(m_pFileSystem, model.m_Name, text, reason)))
	{
		Warning("%s: cannot read the model (%s); it gets empty bounds\n", model.m_Name.c_str(), reason.c_str());
		return;
	}
	std::string fault, warning;
	model.m_pStudio = LoadStudioModel(m_pFileSystem, model.m_Name, text, fault, warning);
	if (!warning.empty())
		Warning("%s\n", warning.c_str());
	if (!model.m_pStudio)
	{
		Warning("%s; the model gets empty bounds\n", fault.c_str());
		return;
	}
	model.m_vecMins = model.m_pStudio->Mins();
	model.m_vecMaxs = model.m_pStudio->Maxs();
	model.m_Attachments = ModelAttachments(model.m_pStudio->Header());
}

int CModelRegistry::FindIndex(const char *pszName) const
{
	if (!pszName || !pszName[0])
		return -1;
	auto it = m_IndexByName.find(UniformResourceName(pszName));
	return it == m_IndexByName.end() ? -1 : it->second;
}

bool CModelRegistry::HasRoomFor(const std::string &name) const
{
	// The size counts the empty slot 0: at 1023 the last index, 1023, is still free, and at 1024
	// names are refused.
	if (static_cast<int>(m_Models.size()) < MAX_MODELS)
		return true;
	Warning("Model \"%s\" refused: the model table is full (%d models)\n", name.c_str(), MAX_MODELS - 1);
	return false;
}

// Does not check for room or duplicates; callers do that first where it can matter.
int CModelRegistry::Add(modeldata_t model)
{
	int index = static_cast<int>(m_Models.size());
	model.m_nIndex = index;
	// The name must be read before the move below empties the model.
	m_IndexByName[UniformResourceName(model.m_Name.c_str())] = index;
	m_Models.push_back(std::make_unique<modeldata_t>(std::move(model)));
	return index;
}
