// The page around the game: the saved progress in IndexedDB, one game per
// browser, landscape and fullscreen, tilt from DeviceMotion, sound after the
// first touch, and pausing when the page is hidden.
(function () {
  'use strict';
  var saveFolder = '/save';
  var storeFiles = ['progress.db', 'progress.db-wal'];
  var $ = function (id) { return document.getElementById(id); };
  var show = function (id, on) { $(id).classList.toggle('shown', on); };

  Module.canvas = $('canvas');
  Module.arguments = ['--store', saveFolder + '/progress.db'];
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.warn(text); };

  // Browsers start sound suspended until the player touches the page or presses a key.
  var audioContexts = [];
  ['AudioContext', 'webkitAudioContext'].forEach(function (name) {
    var Original = window[name];
    if (!Original) return;
    window[name] = function (options) {
      var context = new Original(options);
      audioContexts.push(context);
      return context;
    };
    window[name].prototype = Original.prototype;
  });
  function resumeAudio() {
    audioContexts.forEach(function (c) { if (c.state === 'suspended') c.resume(); });
  }

  // Saving: the store's files live in memory; after a frame that changed them they go to IndexedDB.
  var saving = false, saveAgain = false, lastSeen = '';
  function storeStamp() {
    return storeFiles.map(function (name) {
      try {
        var st = FS.stat(saveFolder + '/' + name);
        return st.size + ':' + st.mtime.getTime();
      } catch (e) { return '-'; }
    }).join('|');
  }
  function save() {
    if (saving) { saveAgain = true; return; }
    saving = true;
    FS.syncfs(false, function (err) {
      saving = false;
      if (err) console.warn('lanesplit: saving progress failed: ' + err);
      if (saveAgain) { saveAgain = false; save(); }
    });
  }
  Module.lanesplitAfterFrame = function () {
    var stamp = storeStamp();
    if (stamp !== lastSeen) { lastSeen = stamp; save(); }
  };
  Module.lanesplitSaving = function () { return saving; };

  // Landscape: fullscreen and an orientation lock where the browser allows them,
  // otherwise a notice while the phone is upright.
  var portrait = window.matchMedia('(orientation: portrait)');
  var touchDevice = 'ontouchstart' in window || navigator.maxTouchPoints > 0;
  function checkOrientation() { show('rotate', touchDevice && portrait.matches); }
  portrait.addEventListener ? portrait.addEventListener('change', checkOrientation) : portrait.addListener(checkOrientation);
  function goFullscreen() {
    if (!touchDevice) return;
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request || document.fullscreenElement || document.webkitFullscreenElement) return;
    Promise.resolve(request.call(root)).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(function () {}).then(checkOrientation);
  }
  function onFirstGesture() {
    resumeAudio();
    goFullscreen();
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    window.addEventListener(type, onFirstGesture, true);
  });

  // Tilt: DeviceMotion in the landscape screen's axes, in g. Calibration and
  // sensitivity are the game's, as on any device.
  var iosPermission = window.DeviceMotionEvent && typeof DeviceMotionEvent.requestPermission === 'function';
  var iOS = /iPad|iPhone|iPod/.test(navigator.userAgent) || (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
  function onMotion(e) {
    var a = e.accelerationIncludingGravity;
    if (!a || a.x === null || !Module._lanesplit_tilt) return;
    var sign = iOS ? -1 : 1;  // iOS reports the opposite direction
    var angle = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
    var flip = (angle === 270 || angle === -90) ? -1 : 1;
    var g = 9.80665;
    Module._lanesplit_tilt(sign * flip * a.y / g, -sign * flip * a.x / g, -sign * a.z / g);
  }
  // A touch screen with no readings steers by the on-screen buttons until readings come.
  var gotMotion = false;
  function noTilt() { if (!gotMotion && Module._lanesplit_no_tilt) Module._lanesplit_no_tilt(); }
  function listenToMotion() {
    window.addEventListener('devicemotion', function (e) {
      var a = e.accelerationIncludingGravity;
      if (a && a.x !== null) gotMotion = true;
      onMotion(e);
    });
  }
  function setUpTilt() {
    if (!touchDevice) return;
    if (!window.DeviceMotionEvent) { noTilt(); return; }
    listenToMotion();
    setTimeout(function () {
      if (gotMotion) return;
      noTilt();
      // iOS gives readings only after the player allows them, on a tap.
      if (!iosPermission) return;
      show('tilt', true);
      $('tilt').addEventListener('click', function () {
        DeviceMotionEvent.requestPermission().catch(function () {}).then(function () { show('tilt', false); });
      });
    }, 1000);
  }

  // Hidden page: the ride pauses and the progress is saved now.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState !== 'hidden') return;
    if (Module._lanesplit_page_hidden) Module._lanesplit_page_hidden();
    if (typeof FS !== 'undefined' && FS.syncfs) save();
  });
  window.addEventListener('pagehide', function () { if (typeof FS !== 'undefined' && FS.syncfs) save(); });

  // When each scene's first frame was drawn, in milliseconds since the page began to load.
  Module.lanesplitScenes = [];
  Module.lanesplitSceneShown = function (name) {
    Module.lanesplitScenes.push({ name: name, ms: performance.now() });
  };

  Module.onAbort = function (what) {
    $('failed').textContent = 'lanesplit stopped: ' + what;
    show('failed', true);
  };

  function start() {
    show('loading', false);
    checkOrientation();
    // SDL sizes the canvas to the page on a resize.
    setTimeout(function () { window.dispatchEvent(new Event('resize')); }, 0);
    callMain(Module.arguments);
    setUpTilt();
  }

  // One game per browser: a second tab says so and stays off the saved progress.
  function withTheOnlyGame(run) {
    if (!navigator.locks || !navigator.locks.request) { run(); return; }
    navigator.locks.request('lanesplit-progress', { ifAvailable: true }, function (lock) {
      if (!lock) {
        show('loading', false);
        show('othertab', true);
        return;
      }
      run();
      return new Promise(function () {});  // held for the page's life
    });
  }

  Module.onRuntimeInitialized = function () {
    FS.mkdir(saveFolder);
    FS.mount(IDBFS, {}, saveFolder);
    withTheOnlyGame(function () {
      FS.syncfs(true, function (err) {
        if (err) console.warn('lanesplit: no saved progress could be read: ' + err);
        lastSeen = storeStamp();
        start();
      });
    });
  };
})();
