varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec2 resolution;
uniform float blurRadius;
uniform float sampleNum;
void main() {
    vec4 sum = vec4(0.0);
    vec2 unit = blurRadius / resolution;
    float n = max(sampleNum, 1.0);
    for (float x = -n; x <= n; x += 1.0)
        for (float y = -n; y <= n; y += 1.0)
            sum += texture2D(CC_Texture0, v_texCoord + vec2(x, y) * unit / n);
    gl_FragColor = sum / ((2.0 * n + 1.0) * (2.0 * n + 1.0)) * v_fragmentColor;
}
