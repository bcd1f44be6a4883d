# The outline: every element as a document symbol, nested as the chunks
# nest, a directive among them; folding ranges for the elements and the
# comment that cover several lines; semantic tokens for chunk names,
# parameter names, values by class, comments and directives (a token that
# crosses lines is cut at each), in UTF-16 units.
=== module module.cvsb
<CHUNK_SYNTAX Id=0x3103 Name=CENUM><CPARAM Class=str Name=Name/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x3104 Name=CENUMITEM><CPARAM Class=str Name=Name/><CPARAM Class=int Name=Value/></CHUNK_SYNTAX>
=== module shapes.cvsb
<!loadsyntax file=module.cvsb/>
<CENUM Name=Colour>
  <CENUMITEM Name=Red Value=1/>
  <CENUMITEM Name=Green Value=2/>
</CENUM>
<CHUNK_SYNTAX Id=0x0201 Name=SHAPE>
  <CPARAM Class=str Name=Label/>
  <CPARAM Class=Colour Name=Fill/>
  <CPARAM Class=ushort Name=Size/>
</CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x0202 Name=GROUP/>
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{},"workspaceFolders":[{"uri":"{rootUri}","name":"w"}]}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {"uri": "{rootUri}/a.vst", "languageId": "vestra", "version": 1, "text": "<!loadsyntax file=shapes.cvsb/>\n<!-- a group\n     of two -->\n<GROUP>\n  <SHAPE Label=box Fill=Green Size=0x10/>\n  <GROUP><SHAPE =\"r\u00e9 ng\" =red =7/></GROUP>\n</GROUP>\n"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"{rootUri}/a.vst","version":1}}
--> {"jsonrpc": "2.0", "id": 2, "method": "textDocument/documentSymbol", "params": {"textDocument": {"uri": "{rootUri}/a.vst"}}}
<-- {"jsonrpc":"2.0","id":2,"result":[{"detail":"shapes.cvsb","kind":2,"name":"!loadsyntax","range":{"end":{"character":31,"line":0},"start":{"character":0,"line":0}},"selectionRange":{"end":{"character":12,"line":0},"start":{"character":1,"line":0}}},{"children":[{"kind":23,"name":"SHAPE","range":{"end":{"character":41,"line":4},"start":{"character":2,"line":4}},"selectionRange":{"end":{"character":8,"line":4},"start":{"character":3,"line":4}}},{"children":[{"kind":23,"name":"SHAPE","range":{"end":{"character":34,"line":5},"start":{"character":9,"line":5}},"selectionRange":{"end":{"character":15,"line":5},"start":{"character":10,"line":5}}}],"kind":23,"name":"GROUP","range":{"end":{"character":42,"line":5},"start":{"character":2,"line":5}},"selectionRange":{"end":{"character":8,"line":5},"start":{"character":3,"line":5}}}],"kind":23,"name":"GROUP","range":{"end":{"character":8,"line":6},"start":{"character":0,"line":3}},"selectionRange":{"end":{"character":6,"line":3},"start":{"character":1,"line":3}}}]}
--> {"jsonrpc": "2.0", "id": 3, "method": "textDocument/foldingRange", "params": {"textDocument": {"uri": "{rootUri}/a.vst"}}}
<-- {"jsonrpc":"2.0","id":3,"result":[{"endLine":2,"kind":"comment","startLine":1},{"endLine":6,"startLine":3}]}
--> {"jsonrpc": "2.0", "id": 4, "method": "textDocument/semanticTokens/full", "params": {"textDocument": {"uri": "{rootUri}/a.vst"}}}
<-- {"jsonrpc":"2.0","id":4,"result":{"data":[0,1,11,6,0,0,12,4,1,0,0,5,11,3,0,1,0,12,5,0,1,0,15,5,0,1,1,5,0,0,1,3,5,0,0,0,6,5,1,0,0,6,3,3,0,0,4,4,1,0,0,5,5,4,0,0,6,4,1,0,0,5,4,2,0,1,3,5,0,0,0,7,5,0,0,0,7,7,3,0,0,9,3,4,0,0,5,1,2,0,0,5,5,0,0,1,2,5,0,0]}}
--> {"jsonrpc":"2.0","id":20,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":20,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
