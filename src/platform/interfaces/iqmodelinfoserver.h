// The engine's model-information service, "QModelInfoServer001": the table of the
// models the running level uses (its world and brush entities' models, and the
// studio models and sprites precached since it started), by index and by name,
// with the bounds of each, the attachments of studio models, and each
// library's own copy of a studio model's header.
#pragma once

#include <cstdint>

class IQMaterial;
class Matrix3x4;
class Vector;
struct StudioComposite_t;
struct StudioHeader_t;

#define QMODELINFOSERVER_INTERFACE_VERSION "QModelInfoServer001"

// One model of the engine's table; its contents are the engine's.
struct modeldata_t;

// What a model is (the answer of GetModelType).
enum ModelType_t
{
	// No model, or one of no known kind.
	MODELKIND_NONE = 0,
	// A brush model: the world's or a brush entity's geometry.
	MODELKIND_BRUSH = 1,
	// A sprite.
	MODELKIND_SPRITE = 2,
	// A studio model.
	MODELKIND_STUDIO = 3
};

class IQModelInfoServer
{
public:
	// The model of a table index, or null for an index that holds none.
	virtual const modeldata_t *GetModel(int modelIndex) = 0;
	// The table index of a precached model (names compare without regard to case,
	// slash direction, repeated slashes or "./" parts), or -1.
	virtual int GetModelIndex(const char *pszName) const = 0;
	// "maps/NAME.map" for the world, "*N" for a brush entity's model, the
	// precached name otherwise; "?" for null.
	virtual const char *GetModelName(const modeldata_t *pModel) const = 0;
	virtual int GetModelType(const modeldata_t *pModel) const = 0;
	// The model's bounds in its own space; both zero for null.
	virtual void GetModelBounds(const modeldata_t *pModel, Vector &mins, Vector &maxs) const = 0;

	// The materials a brush model shows: one for each distinct surface name on
	// its faces, faces whose surface is "nodraw" left out, in the order first
	// met. None for other kinds of model and for null.
	virtual int GetDrawnMaterialCount(const modeldata_t *pModel) const = 0;
	// Material n (from 0) of that list, the material system's error material for
	// a surface without a material file; null for an n outside the list.
	virtual IQMaterial *GetDrawnMaterial(const modeldata_t *pModel, int n) = 0;

	// Attachments: the points fixed to a studio model, numbered from 0.
	// How many the model has; 0 for null and for other kinds of model.
	virtual int GetAttachmentCount(const modeldata_t *pModel) const = 0;
	// The attachment's name, or null for a number the model lacks.
	virtual const char *GetAttachmentName(const modeldata_t *pModel, int attachment) const = 0;
	// The attachment's placement in the model's own space; false, with the
	// matrix untouched, for a number the model lacks.
	virtual bool GetAttachmentLocalMatrix(const modeldata_t *pModel, int attachment, Matrix3x4 &local) const = 0;

	// The calling library's own copy of a studio model's image, which it reads in
	// place and may write (the host's handles in it, the bone flags a composite
	// model sets) without the other library seeing it; null for other kinds of
	// model and for a studio model that could not be loaded.
	virtual StudioHeader_t *GetStudioModelHeader(const modeldata_t *pModel) = 0;

	// The model service over the calling library's copies. A model's handle is
	// the host's 32-bit number for it; headers are the library's own copies, and
	// a header the host did not hand this library answers as none.
	// The header of a member model from its handle; null for a handle that names none.
	virtual StudioHeader_t *GetMemberStudioHeader(std::uint32_t hModel) = 0;
	// A model a header includes, by file name: its header, with its handle
	// filled in; null (the handle untouched) when it cannot be loaded. The
	// included model is entered in the model table like a precached model.
	virtual StudioHeader_t *FindIncludedStudioModel(const StudioHeader_t *pHeader, const char *pszFileName,
													std::uint32_t &hModel) = 0;
	// The composite model of a header, built on first request; null for a model
	// without includes.
	virtual const StudioComposite_t *GetStudioComposite(const StudioHeader_t *pHeader) = 0;
	// The data of animation block n (from 1) of a header; null when it cannot be had.
	virtual const unsigned char *GetAnimationBlockData(const StudioHeader_t *pHeader, int nBlock) = 0;
	// The header's autoplay sequence numbers (composite numbering for a
	// composite model): the count, with the list filled in (null for none).
	virtual int GetAutoplaySequenceList(const StudioHeader_t *pHeader, const unsigned short **ppList) = 0;

	// The model's key-value text; null when it has none.
	virtual const char *GetModelKeyValueText(const modeldata_t *pModel) const = 0;
	// The text of the model's collision part (convex pieces, each on a bone; a
	// brush model's brushes with their contents, fluids and material table);
	// null when it has none.
	virtual const char *GetCollisionText(const modeldata_t *pModel) const = 0;

protected:
	~IQModelInfoServer() = default;
};
