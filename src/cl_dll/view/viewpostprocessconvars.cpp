/*
 * Defines the settings of the screen-space passes with their starting values, given as text. At
 * these values bloom is on, effect stage 0 sharpens instead of blurring, and the Sobel-and-blend
 * pass is off.
 */
#include "cl_dll/view/viewpostprocessconvars.h"

ConVar shader_emboss("shader_emboss", "0", FCVAR_NONE);
ConVar shader_sobel("shader_sobel", "0", FCVAR_NONE);
ConVar shader_filter("shader_filter", "0.5", FCVAR_NONE);
ConVar shader_blend("shader_blend", "0.5", FCVAR_NONE);
ConVar shader_blurbias("shader_blurbias", "0.0", FCVAR_NONE);
ConVar shader_bluratten("shader_bluratten", "100.0", FCVAR_NONE);
ConVar shader_blurscale_max("shader_blurscale_max", "0.1", FCVAR_NONE);
ConVar shader_blurscale_min("shader_blurscale_min", "0.0", FCVAR_NONE);
ConVar shader_blursamples("shader_blursamples", "8", FCVAR_NONE);
// Multiplied by the effect amount: at 5, an amount of 0.5 makes "$sharpFactor" 2.5.
ConVar shader_sharpen("shader_sharpen", "5", FCVAR_NONE);
ConVar tk_concentration_effect("tk_concentration_effect", "1", FCVAR_NONE);
ConVar mat_bloom("mat_bloom", "1", FCVAR_NONE);
ConVar mat_bloomlerp("mat_bloomlerp", "0.5", FCVAR_NONE);
ConVar mat_bloomexposure("mat_bloomexposure", "1.5", FCVAR_NONE);
ConVar test1("test1", "0", FCVAR_NONE);
ConVar sobel_lerp("sobel_lerp", "0", FCVAR_NONE);
ConVar blendexp("blendexp", "1.0", FCVAR_NONE);
ConVar shader_lerpcap("shader_lerpcap", "1.0", FCVAR_NONE);
ConVar shader_expcap("shader_expcap", "0.5", FCVAR_NONE);
