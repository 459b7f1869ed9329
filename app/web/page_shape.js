// The page's shape around the game. The game is laid out for landscape: a touch device held
// upright gets a notice of the game's own over the game, whose frames wait until the device is
// turned (Module.parvelloCovered, read by engine/platform/web/page_hooks.js); a desktop window
// taller than wide shows the landscape view letterboxed instead. The canvas's own pixels follow its
// box times the device's pixel ratio (the window backend sets them from the box on each resize).
(function () {
  var LANDSCAPE = '16 / 9';  // the letterbox's shape: the game's reference canvas, 1280x720
  var style = document.createElement('style');
  style.textContent = [
    'html.parvello-letterbox #canvas { height: auto; aspect-ratio: ' + LANDSCAPE + '; top: 50%; bottom: auto;',
    '  transform: translateY(-50%); }',
    '#parvello-turn { position: fixed; inset: 0; display: none; z-index: 10; flex-direction: column;',
    '  align-items: center; justify-content: center; gap: 28px; text-align: center; touch-action: none;',
    '  background: radial-gradient(circle at 50% 40%, #16224a 0%, #0a1229 70%); color: #fff;',
    '  font: bold 26px "DejaVu Sans", sans-serif; -webkit-user-select: none; user-select: none; }',
    'html.parvello-turn #parvello-turn { display: flex; }',
    '#parvello-turn .phone { position: relative; width: 64px; height: 112px; border: 5px solid #fff;',
    '  border-radius: 14px; box-sizing: border-box; animation: parvello-turn 2.4s ease-in-out infinite; }',
    '#parvello-turn .phone::before { content: ""; position: absolute; left: 6px; right: 6px; top: 8px;',
    '  bottom: 14px; border-radius: 3px; background: linear-gradient(90deg, #1a59f2 50%, #eb1f26 50%);',
    '  animation: parvello-siren 0.6s steps(1) infinite; }',
    '#parvello-turn .phone::after { content: ""; position: absolute; left: 50%; bottom: 3px; width: 8px;',
    '  height: 4px; margin-left: -4px; border-radius: 2px; background: #fff; }',
    '#parvello-turn .title { color: #ffcc26; font-size: 28px; letter-spacing: 1px; }',
    '#parvello-turn .hint { color: rgba(255, 255, 255, 0.8); font-size: 17px; font-weight: normal; }',
    '@keyframes parvello-turn { 0%, 20% { transform: rotate(0deg); } 55%, 85% { transform: rotate(-90deg); }',
    '  100% { transform: rotate(0deg); } }',
    '@keyframes parvello-siren { 50% { filter: hue-rotate(180deg); } }'
  ].join('\n');
  document.head.appendChild(style);

  var notice = document.createElement('div');
  notice.id = 'parvello-turn';
  notice.setAttribute('role', 'alert');
  notice.innerHTML = '<div class="phone"></div><div class="title">TURN YOUR DEVICE</div>' +
                     '<div class="hint">Parvello is played in landscape</div>';
  document.body.appendChild(notice);

  function touchDevice() {
    return navigator.maxTouchPoints > 0 || (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  }

  // Runs before the window backend's own resize listener (registered when the game starts), so the
  // canvas's box is final when the backend reads it.
  function follow() {
    var tall = window.innerHeight > window.innerWidth;
    var touch = touchDevice();
    var root = document.documentElement;
    root.classList.toggle('parvello-turn', tall && touch);
    root.classList.toggle('parvello-letterbox', tall && !touch);
    Module.parvelloCovered = tall && touch;
  }
  window.addEventListener('resize', follow);
  window.addEventListener('orientationchange', follow);
  follow();
})();
