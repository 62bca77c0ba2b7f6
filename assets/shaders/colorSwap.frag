// Title text colour drift: the picture with its hue slowly turning.
vec3 hueTurn(vec3 c, float a) {
	const vec3 k = vec3(0.57735, 0.57735, 0.57735);
	float ca = cos(a);
	return c * ca + cross(k, c) * sin(a) + k * dot(k, c) * (1.0 - ca);
}

void mainImage(out vec4 fragColor, in vec2 fragCoord) {
	vec2 uv = fragCoord / iResolution.xy;
	vec4 c = flixel_texture2D(iChannel0, uv);
	fragColor = vec4(hueTurn(c.rgb, iTime * 0.35), c.a);
}
