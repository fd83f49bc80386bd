/*
 * Defines each thread's layer colours, which at first replace no light.
 */
#include "engine/geometry/sky_layer_light.h"

constinit thread_local sky_layer_light_detail::LayerLight sky_layer_light_detail::current
    __attribute__((tls_model("initial-exec")));
