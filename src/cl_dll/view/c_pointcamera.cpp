// The point camera's network class "CPointCamera" with its receive table
// "DT_PointCamera", and the list of the level's cameras.
#include "cl_dll/view/c_pointcamera.h"

#include "cl_dll/clientframework/entityclasslist.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

namespace
{
// Each camera links itself in on construction and out on destruction, so the list follows the
// cameras' lifetimes without help from other code.
C_EntityClassList<C_PointCamera> g_PointCameraClassList;
} // namespace

C_PointCamera *GetPointCameraList()
{
	return g_PointCameraClassList.Head();
}

// Base entity fields come through the parent table, so only the camera's own are listed. The fog
// colour is received as one integer the size of Color, with no proxy to convert it.
RECEIVE_TABLE_BEGIN_DERIVED(DT_PointCamera, DT_BaseEntity)
	MakeRecvPropFloat("m_FOV", static_cast<int>(offsetof(C_PointCamera, m_FOV))),
	MakeRecvPropFloat("m_Resolution", static_cast<int>(offsetof(C_PointCamera, m_Resolution))),
	MakeRecvPropBool("m_bFogEnable", static_cast<int>(offsetof(C_PointCamera, m_bFogEnable))),
	MakeRecvPropInt("m_FogColor", static_cast<int>(offsetof(C_PointCamera, m_FogColor)), sizeof(Color)),
	MakeRecvPropFloat("m_flFogStart", static_cast<int>(offsetof(C_PointCamera, m_flFogStart))),
	MakeRecvPropFloat("m_flFogEnd", static_cast<int>(offsetof(C_PointCamera, m_flFogEnd))),
	MakeRecvPropBool("m_bActive", static_cast<int>(offsetof(C_PointCamera, m_bActive))),
	MakeRecvPropBool("m_bUseScreenAspectRatio", static_cast<int>(offsetof(C_PointCamera, m_bUseScreenAspectRatio))),
RECEIVE_TABLE_END(DT_PointCamera);

CLIENT_NETCLASS_REGISTER(C_PointCamera, DT_PointCamera, CPointCamera)

C_PointCamera::C_PointCamera()
{
	g_PointCameraClassList.Insert(this);
}

C_PointCamera::~C_PointCamera()
{
	// Without this the list would keep a pointer to a destroyed camera.
	g_PointCameraClassList.Remove(this);
}

void C_PointCamera::GetFogColor(unsigned char &r, unsigned char &g, unsigned char &b) const
{
	// Only the three colour channels are handed out; the alpha of m_FogColor is left behind.
	r = static_cast<unsigned char>(m_FogColor.r());
	g = static_cast<unsigned char>(m_FogColor.g());
	b = static_cast<unsigned char>(m_FogColor.b());
}
