// The page around the game: the saved progress in IndexedDB, landscape and
// fullscreen, tilt from DeviceMotion, sound after the first touch and none while
// the page is hidden, and pausing when it is hidden. The one-tab lock, the back
// button, the offline copy and the WebGL check have files of their own.
(function () {
  'use strict';
  var page = Module.lanesplitPage = Module.lanesplitPage || {};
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
    if (document.visibilityState === 'hidden') return;
    audioContexts.forEach(function (c) { if (c.state === 'suspended') c.resume(); });
  }
  function suspendAudio() {
    audioContexts.forEach(function (c) { if (c.state === 'running') c.suspend(); });
  }
  page.audioContexts = audioContexts;

  // Saving: the store's files live in memory; after a frame that changed them they
  // go to IndexedDB, from the one tab that holds the lock.
  var saving = false, saveAgain = false, lastSeen = '';
  var saves = false;
  var notSavingText = 'lanesplit is open in another tab, which keeps your progress: what you win here is not saved. ' +
    'Close the other tab and reload this one to save here.';
  function storeStamp() {
    return storeFiles.map(function (name) {
      try {
        var st = FS.stat(saveFolder + '/' + name);
        return st.size + ':' + st.mtime.getTime();
      } catch (e) { return '-'; }
    }).join('|');
  }
  function save() {
    if (!saves) return;
    if (page.holdsSaveLock && !page.holdsSaveLock()) {
      saves = false;
      tellNotSaving();
      return;
    }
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
    if (tiltButtonWanted) showTiltButton();
  };
  Module.lanesplitSaving = function () { return saving; };
  Module.lanesplitSaves = function () { return saves; };
  page.saveNow = save;
  function tellNotSaving() {
    console.warn('lanesplit: not saving: ' + notSavingText);
    if (Module.ccall) Module.ccall('lanesplit_store_message', null, ['string'], [notSavingText]);
  }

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
    if (page.armBackButton && Module.lanesplitScenes.length) page.armBackButton();
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    window.addEventListener(type, onFirstGesture, true);
  });

  // Tilt: DeviceMotion in the landscape screen's axes, in g. Calibration and
  // sensitivity are the game's, as on any device.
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
  page.tiltPermission = 'not asked';
  function noTilt() { if (!gotMotion && Module._lanesplit_no_tilt) Module._lanesplit_no_tilt(); }
  function listenToMotion() {
    window.addEventListener('devicemotion', function (e) {
      var a = e.accelerationIncludingGravity;
      if (a && a.x !== null && !gotMotion) {
        gotMotion = true;
        show('tilt', false);
      }
      onMotion(e);
    });
  }
  // Some browsers (iOS) give readings only once the player allows them, and ask
  // only on a tap. Asked without one, a browser that needs no permission, or whose
  // player already answered, says so; only one that must ask gets the button. It
  // shows on the menu's main panel alone, over the garage's bike, where it covers
  // no control or label (rides steer by the on-screen buttons until then).
  var tiltButtonWanted = false;
  var mainPanelControls = ['garage'], coveringPanels = ['yes', 'setback', 'okay'];
  function buttonShown(command) { return Module.ccall('lanesplit_find_button', 'boolean', ['string'], [command]); }
  function showTiltButton() {
    var onMainPanel = mainPanelControls.every(buttonShown) && !coveringPanels.some(buttonShown);
    show('tilt', tiltButtonWanted && !gotMotion && onMainPanel);
  }
  function offerTiltPermission() {
    var ask = DeviceMotionEvent.requestPermission;
    if (typeof ask !== 'function') return;
    Promise.resolve().then(function () { return ask.call(DeviceMotionEvent); }).then(function (answer) {
      page.tiltPermission = String(answer);
    }, function () {
      if (gotMotion) return;
      page.tiltPermission = 'needs a tap';
      tiltButtonWanted = true;
    });
  }
  $('tilt').addEventListener('click', function () {
    tiltButtonWanted = false;
    show('tilt', false);
    DeviceMotionEvent.requestPermission().then(function (answer) {
      page.tiltPermission = String(answer);
    }, function () { page.tiltPermission = 'refused'; });
  });
  function setUpTilt() {
    if (!touchDevice) return;
    if (!window.DeviceMotionEvent) { noTilt(); return; }
    listenToMotion();
    setTimeout(function () {
      if (gotMotion) return;
      noTilt();
      offerTiltPermission();
    }, 1000);
  }

  // Hidden page: the ride pauses, every sound stops and the progress is saved now.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState !== 'hidden') {
      resumeAudio();
      return;
    }
    suspendAudio();
    if (Module._lanesplit_page_hidden) Module._lanesplit_page_hidden();
    saveBeforeLeaving();
  });
  window.addEventListener('pagehide', saveBeforeLeaving);
  // The running score is kept lazily: it goes into the file first, then the file to IndexedDB.
  function saveBeforeLeaving() {
    if (Module._lanesplit_save_now) Module._lanesplit_save_now();
    if (typeof FS !== 'undefined' && FS.syncfs) save();
  }

  // When each scene's first frame was drawn, in milliseconds since the page began to load.
  Module.lanesplitScenes = [];
  Module.lanesplitSceneShown = function (name) {
    Module.lanesplitScenes.push({ name: name, ms: performance.now() });
    // A "#replay=" link opens its ride in WATCH once the menu is up (the game checks it whole).
    if (name === 'menu' && !page.linkWatched && location.hash.indexOf('#replay=') === 0) {
      page.linkWatched = true;
      Module.ccall('lanesplit_watch_link', 'boolean', ['string'], [location.hash.slice(8)]);
    }
  };

  // SAVE in the menu: the kept ride as a link to this page, in the address bar and,
  // where the page may write it, on the clipboard.
  Module.lanesplitShareReplay = function (text) {
    var url = location.origin + location.pathname + location.search + '#replay=' + text;
    history.replaceState(null, '', url);
    page.linkWatched = true;
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(url).catch(function () {});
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
    if (!saves) tellNotSaving();
    setUpTilt();
    page.keepOfflineCopy();
  }

  // Where a start's time goes, in milliseconds since the page began to load.
  var mark = function (name) { page.startTimes[name] = Math.round(performance.now()); };
  page.startTimes = {};
  Module.onRuntimeInitialized = function () {
    mark('wasm ready');
    FS.mkdir(saveFolder);
    FS.mount(IDBFS, {}, saveFolder);
    page.acquireSaveLock(function (held) {
      mark('lock');
      saves = held;
      FS.syncfs(true, function (err) {
        if (err) console.warn('lanesplit: no saved progress could be read: ' + err);
        mark('progress read');
        lastSeen = storeStamp();
        start();
        mark('game started');
      });
    });
  };
})();
