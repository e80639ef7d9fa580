// The game draws with WebGL 2. Without it (turned off, no GPU and no software
// renderer) the page says so in its own words and loads nothing more.
(function () {
  'use strict';
  function hasWebGL2() {
    if (!window.WebGL2RenderingContext) return false;
    try {
      var gl = document.createElement('canvas').getContext('webgl2');
      if (!gl) return false;
      var lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return true;
    } catch (e) {
      return false;
    }
  }
  Module.lanesplitNoWebGL = !hasWebGL2();
  if (!Module.lanesplitNoWebGL) return;
  document.getElementById('loading').classList.remove('shown');
  document.getElementById('nowebgl').classList.add('shown');
  // The module never instantiates: no download of the game, no SDL error.
  Module.instantiateWasm = function () { return {}; };
})();
